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
inline constexpr int kExitRefused = 1;
// The window closed, but its settings could not be saved.
inline constexpr int kExitNotSaved = 1;

int RunStartup(ShellPlatform& platform, GameWindow& window);

}  // namespace veldran
