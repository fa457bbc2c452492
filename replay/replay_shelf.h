// Where a replay stands among the player's replays: its file name, and which
// files the shelf lets go when it is full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "replay.h"

namespace veldran {

inline constexpr std::string_view kReplaySuffix = ".vreplay";
// Besides the best game of each mode, kept for ever.
inline constexpr std::size_t kRecentReplaysKept = 100;

// "20261216T134501.123Z-endless-000001234500.vreplay": when it ended in UTC
// (so the names sort by time), the mode, the score as the game shows it, and
// "-unfinished" for a game left by closing the window.
std::string ReplayFileName(std::int64_t unixMilliseconds, const Replay& replay);

struct ShelvedReplay {
  ReplayMode mode = ReplayMode::Endless;
  std::int64_t score = 0;  // as shown
  bool finished = false;
};
// nullopt for any name ReplayFileName does not make: such files are not ours.
std::optional<ShelvedReplay> ParseReplayFileName(std::string_view name);

// Of these names, the ones to remove: all but the best finished game of each
// mode (the first to reach its score) and the `keep` most recent others.
// Names that are not ours are never among them.
std::vector<std::string> ReplaysToRemove(std::vector<std::string> names,
                                         std::size_t keep = kRecentReplaysKept);

}  // namespace veldran
