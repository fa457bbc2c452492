// Where a replay stands among the player's replays: its file name, and which
// files the shelf lets go when it is full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "replay.h"

namespace veldran {

inline constexpr std::string_view kReplaySuffix = ".vreplay";
// The best finished games of each mode are kept for ever; of the others the
// most recent.
inline constexpr std::size_t kBestReplaysKept = 10;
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

// Of these names, the ones to remove: all but the `best` best finished games
// of each mode by the scores their names claim (of equal ones the first to
// reach it), those named in `alsoKept` (the games that rank once proven),
// the `keep` most recent others and `added`, the replay just put among them,
// which is never removed. Clocks move
// back and files come from other machines: a name stamped later than `added`
// counts as made when `added` was, so no number of them can push out the game
// just played. Names that are not ours are never among them.
std::vector<std::string> ReplaysToRemove(std::vector<std::string> names,
                                         std::size_t keep = kRecentReplaysKept,
                                         std::string_view added = {},
                                         std::size_t best = kBestReplaysKept,
                                         std::span<const std::string> alsoKept = {});

}  // namespace veldran
