// The command line's replays: one checked off screen, one shown in a window.
#pragma once

#include <string>

#include "language.h"
#include "sdl_platform.h"

namespace veldran {

inline constexpr int kExitDesync = 1;
inline constexpr int kExitUnusableReplay = 2;

// Plays the replay off screen and prints its mode, score, blocks and ticks,
// or where it went otherwise than recorded. Touches no window, no lock and no
// settings. 0 when the recorded result is reproduced, 1 on a desync, 2 (with
// the reason on standard error) for a file that cannot be used.
int VerifyReplayFile(const std::string& path);

// Prints each mode's proven best games from the shelf; opens no window and
// takes no guard. 0 whatever the shelf holds.
int PrintRecords(GameFiles& files);

// Shows the recorded game in the window; writes nothing. 0 when it ran to its
// end or the player ended it, 2 for a file that cannot be used, 1 when there
// is no window to show it in.
int WatchReplayFile(SdlPlatform& platform, const std::string& path,
                    const LanguageSources& languages);

}  // namespace veldran
