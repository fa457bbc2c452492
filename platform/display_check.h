// Whether the game has a display to show its window on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veldran {

// SDL falls back to a driver that draws into memory only (`offscreen`) when
// no display can be opened; the game would then run unseen and hold the
// single-instance guard. Such a driver counts only when the player named it in
// SDL_VIDEODRIVER (a comma-separated list, as SDL reads it), as the headless
// tests do. `requested` is that variable's value, empty when unset.
bool ShowsNothingUnasked(std::string_view driver, std::string_view requested);

// The message for a start without a display, naming the variables that
// would have given one. Unset variables are nullopt.
std::string NoDisplayMessage(const std::optional<std::string>& display,
                             const std::optional<std::string>& waylandDisplay);

}  // namespace veldran
