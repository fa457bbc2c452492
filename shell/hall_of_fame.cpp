// Ranking the shelf's games and proving each one that ranks.
#include "hall_of_fame.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "number_text.h"
#include "replay_driver.h"
#include "replay_shelf.h"

namespace veldran {
namespace {

struct Candidate {
  const std::string* name;
  ShelvedReplay claim;
};

enum class Proof { Proven, Unreadable, Disproven };

// Whether `bytes` hold a whole replay of the game its name claims that plays
// to its result; `replay` is what they hold.
Proof ProveFile(const ShelvedReplay& claim, const std::optional<std::string>& bytes,
                Replay& replay) {
  if (!bytes) {
    return Proof::Unreadable;
  }
  try {
    replay = DecodeReplay(*bytes);
  } catch (const ReplayError&) {
    return Proof::Unreadable;
  }
  // The name was made from the replay: a file whose name claims another
  // game than it holds would rank where it does not belong.
  const std::optional<ShelvedReplay> made = ParseReplayFileName(ReplayFileName(0, replay));
  if (!made || made->mode != claim.mode || made->score != claim.score || !made->finished) {
    return Proof::Disproven;
  }
  const ReplayVerdict verdict = VerifyReplay(replay);
  return verdict.desyncTick ? Proof::Disproven : Proof::Proven;
}

}  // namespace

HallOfFame ProveHallOfFame(const std::vector<std::string>& names, const ShelfRead& read) {
  std::array<std::vector<Candidate>, 2> claims;
  for (const std::string& name : names) {
    const std::optional<ShelvedReplay> claim = ParseReplayFileName(name);
    if (claim && claim->finished) {
      claims[static_cast<std::size_t>(claim->mode)].push_back({&name, *claim});
    }
  }
  HallOfFame fame;
  for (std::size_t m = 0; m < claims.size(); ++m) {
    auto& candidates = claims[m];
    // The best claim first; of equal ones the earlier, as the names sort by
    // the time they were made.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      return std::make_tuple(-a.claim.score, std::string_view(*a.name)) <
             std::make_tuple(-b.claim.score, std::string_view(*b.name));
    });
    candidates.erase(
        std::unique(candidates.begin(), candidates.end(),
                    [](const Candidate& a, const Candidate& b) { return *a.name == *b.name; }),
        candidates.end());
    FameTable& table = fame.tables[m];
    table.finished = candidates.size();
    for (const Candidate& c : candidates) {
      if (table.entries.size() == kHallOfFameSize) {
        break;
      }
      Replay replay;
      switch (ProveFile(c.claim, read(*c.name), replay)) {
        case Proof::Proven:
          table.entries.push_back({*c.name, std::move(replay)});
          break;
        case Proof::Unreadable:
          ++table.unreadable;
          break;
        case Proof::Disproven:
          ++table.disproven;
          break;
      }
    }
  }
  return fame;
}

std::string HallOfFameText(const HallOfFame& fame) {
  std::string text;
  for (const FameTable& t : fame.tables) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s: %zu of %zu finished games ranked, each re-played to its result; "
                  "%zu left out (%zu unreadable, %zu not reproduced)\n",
                  std::string(ReplayModeName(t.mode)).c_str(), t.entries.size(), t.finished,
                  t.unreadable + t.disproven, t.unreadable, t.disproven);
    text += line;
    for (std::size_t i = 0; i < t.entries.size(); ++i) {
      const FameEntry& e = t.entries[i];
      std::snprintf(line, sizeof line, "%4zu  %14s  %6d  %s  ", i + 1,
                    ScoreText(e.replay.result.score).c_str(), e.replay.result.blocks,
                    FameDate(e.file).c_str());
      text += line + e.file + "\n";
    }
  }
  return text;
}

std::string FameDate(std::string_view file) {
  if (!ParseReplayFileName(file)) {
    return {};
  }
  return std::string(file.substr(0, 4)) + "-" + std::string(file.substr(4, 2)) + "-" +
         std::string(file.substr(6, 2));
}

std::string GameLength(std::uint32_t ticks) {
  const std::uint32_t seconds = ticks / (1000 / kTickPeriodMs);
  char text[16];
  std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
  return text;
}

}  // namespace veldran
