// The best finished games of each mode on the shelf, each one re-played to
// prove that it reaches the result it claims. Only what could rank is read:
// the names say what each file claims, and the files are proven from the
// best claim down until the table is full.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "replay.h"

namespace veldran {

inline constexpr std::size_t kHallOfFameSize = 10;

struct FameEntry {
  std::string file;  // its name on the shelf
  Replay replay;     // proven: it plays to replay.result
};

struct FameTable {
  ReplayMode mode = ReplayMode::Endless;
  std::vector<FameEntry> entries;  // best first, at most kHallOfFameSize
  // Files that would have ranked but were left out: unreadable or damaged,
  // or re-played to another result than they (or their names) claim.
  std::size_t unreadable = 0;
  std::size_t disproven = 0;
  std::size_t finished = 0;  // finished games of the mode on the shelf, by their names
};

struct HallOfFame {
  std::array<FameTable, 2> tables{FameTable{ReplayMode::Endless, {}, 0, 0, 0},
                                  FameTable{ReplayMode::TenMinutes, {}, 0, 0, 0}};
  const FameTable& Of(ReplayMode mode) const { return tables[static_cast<std::size_t>(mode)]; }
  std::size_t LeftOut() const {
    return tables[0].unreadable + tables[0].disproven + tables[1].unreadable + tables[1].disproven;
  }
};

// A shelved file's bytes by its name; nullopt when it cannot be read.
using ShelfRead = std::function<std::optional<std::string>(const std::string& name)>;

// Of the file names on the shelf (anyone's files among them), the proven
// best of each mode; ties go to the game that reached its score first.
HallOfFame ProveHallOfFame(const std::vector<std::string>& names, const ShelfRead& read);

// The date a shelved file's game ended, "2026-12-16" (UTC, as its name
// keeps it); empty for a name that is not ours.
std::string FameDate(std::string_view file);
// Both tables as --records prints them: for each mode a status line, then
// rank, score, blocks, date and file name, one entry a line.
std::string HallOfFameText(const HallOfFame& fame);

// A game's length, "m:ss" (minutes beyond an hour go on counting).
std::string GameLength(std::uint32_t ticks);

}  // namespace veldran
