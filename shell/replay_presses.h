// How the window's presses stand in a replay: an action's bit as the
// record of its press, and back.
#pragma once

#include <cstdint>
#include <optional>

#include "replay.h"

namespace veldran {

// A press as the replay records it: `action` is the bit of the action
// pressed, or action::kNone for a key of no action.
ReplayInput RecordedPress(std::uint8_t action);
// The action a recorded press stands for; nullopt for an input that is no
// press.
std::optional<std::uint8_t> PressedAction(ReplayInput input);

}  // namespace veldran
