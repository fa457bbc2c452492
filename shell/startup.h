// The start-up routine: one copy at a time, a tile sheet present, then the
// window and its loop.
#pragma once

#include "game_window.h"
#include "shell_platform.h"

namespace veldran {

inline constexpr const char* kInstanceGuardName = "VDRNLCK";
inline constexpr const char* kAlreadyRunningMessage = "VELDRANは既に起動されているように思います";
inline constexpr const char* kTileSheetMissingMessage = "block.bmpが見つかりません";

inline constexpr int kExitOk = 0;
// The game did not start (no display, another copy running, no usable tile
// sheet), or its window closed without saving its settings.
inline constexpr int kExitFailure = 1;

int RunStartup(ShellPlatform& platform, GameWindow& window);

}  // namespace veldran
