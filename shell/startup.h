// The start-up routine: one copy at a time, a tile sheet present, then the
// window and its loop.
#pragma once

#include <string_view>

#include "catalogue.h"
#include "game_window.h"
#include "language.h"
#include "shell_platform.h"

namespace veldran {

inline constexpr const char* kInstanceGuardName = "VDRNLCK";
inline constexpr const char* kAlreadyRunningMessage =
    N_("VELDRANは既に起動されているように思います");
inline constexpr const char* kTileSheetMissingMessage = N_("block.bmpが見つかりません");

inline constexpr int kExitOk = 0;
// The game did not start (no display, another copy running, no usable tile
// sheet), or its window closed without saving its settings.
inline constexpr int kExitFailure = 1;

// The two boxes of the checks come before the settings file is read (a copy
// refused by the guard must not read it), so they speak `boxLanguage`: the
// command line's language, else the locale's.
int RunStartup(ShellPlatform& platform, GameWindow& window,
               std::string_view boxLanguage = kJapanese);

}  // namespace veldran
