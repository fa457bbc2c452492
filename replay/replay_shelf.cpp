// The names of replay files, and the rule that keeps their number down.
#include "replay_shelf.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <tuple>

#include "number_text.h"

namespace veldran {
namespace {

// Builds a replay's file name, reads such names back, and picks from a list of names those to
// delete. ReplaysToRemove opens no file: what ParseReplayFileName gets out of a name decides
// whether it is ours and how it ranks. Writer and parser must therefore agree on the fixed-width
// stamp, the mode names and both endings, or the shelf stops recognising its own files.
constexpr std::string_view kUnfinished = "-unfinished";
constexpr std::size_t kStampLength = 20;  // 20261216T134501.123Z

bool Digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string ReplayFileName(std::int64_t unixMilliseconds, const Replay& replay) {
  using namespace std::chrono;
  const sys_time<milliseconds> when{milliseconds(unixMilliseconds)};
  // Rounds down even before 1970, so the time of day is never negative: -1 ms becomes 23:59:59.999
  // on 31 December 1969.
  const sys_days day = floor<days>(when);
  const year_month_day date{day};
  const hh_mm_ss time{when - day};
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02u%02uT%02d%02d%02d.%03dZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                static_cast<int>(time.subseconds().count()));
  return std::string(stamp) + "-" + std::string(ReplayModeName(replay.mode)) + "-" +
         ScoreText(replay.result.score) +
         std::string(replay.result.finished ? std::string_view() : kUnfinished) +
         std::string(kReplaySuffix);
}

std::optional<ShelvedReplay> ParseReplayFileName(std::string_view name) {
  if (!name.ends_with(kReplaySuffix) || name.size() < kStampLength + 1) {
    return std::nullopt;
  }
  const std::string_view stamp = name.substr(0, kStampLength);
  if (!Digits(stamp.substr(0, 8)) || stamp[8] != 'T' || !Digits(stamp.substr(9, 6)) ||
      stamp[15] != '.' || !Digits(stamp.substr(16, 3)) || stamp[19] != 'Z' ||
      name[kStampLength] != '-') {
    return std::nullopt;
  }
  std::string_view rest = name.substr(kStampLength + 1);
  // The suffix contains no '-', so the one found at kStampLength proves that the suffix lies
  // wholly inside rest and can be cut from it.
  rest.remove_suffix(kReplaySuffix.size());
  ShelvedReplay shelved;
  shelved.finished = !rest.ends_with(kUnfinished);
  if (!shelved.finished) {
    rest.remove_suffix(kUnfinished.size());
  }
  bool known = false;
  for (const ReplayMode mode : {ReplayMode::Endless, ReplayMode::TenMinutes}) {
    const std::string prefix = std::string(ReplayModeName(mode)) + "-";
    if (rest.starts_with(prefix)) {
      shelved.mode = mode;
      rest.remove_prefix(prefix.size());
      known = true;
    }
  }
  const bool negative = rest.starts_with('-');
  const std::string_view digits = negative ? rest.substr(1) : rest;
  // Eighteen digits always fit a signed 64-bit number, so the conversion below can't overflow.
  if (!known || !Digits(digits) || digits.size() > 18) {
    return std::nullopt;
  }
  std::from_chars(digits.data(), digits.data() + digits.size(), shelved.score);
  if (negative) {
    shelved.score = -shelved.score;
  }
  return shelved;
}

std::vector<std::string> ReplaysToRemove(std::vector<std::string> names, std::size_t keep,
                                         std::string_view added, std::size_t best,
                                         std::span<const std::string> alsoKept) {
  // Oldest first, by the time in the name, or the added one's if that is
  // earlier; of names that then tie, the added one is the newest.
  const std::string_view now =
      ParseReplayFileName(added) ? added.substr(0, kStampLength) : std::string_view();
  // With `added` stamped in 2026, a name stamped in 2027 gets the 2026 stamp too; false sorts
  // before true, so it still counts as older than `added`. The full name settles the ties that
  // remain.
  const auto key = [&](const std::string& name) {
    std::string_view stamp = std::string_view(name).substr(0, kStampLength);
    if (!now.empty() && stamp > now) {
      stamp = now;
    }
    return std::make_tuple(stamp, name == added, std::string_view(name));
  };
  std::sort(names.begin(), names.end(),
            [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
  // Equal names have equal keys and stand side by side after the sort; a duplicate left in would
  // use up a second place.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  // Each mode's finished games, best first and of equal scores the oldest.
  std::vector<std::pair<std::int64_t, std::size_t>> finished[2];
  std::vector<std::size_t> ours;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto shelved = ParseReplayFileName(names[i]);
    if (!shelved) {
      continue;
    }
    ours.push_back(i);
    if (shelved->finished) {
      // Negated so that an ascending sort puts the highest score first, with the index, which runs
      // oldest first, breaking ties. Scores 500, 900, 500 at indices 0, 1, 2 come out in the order
      // 1, 0, 2. The mode's value picks one of two slots, so a further mode needs a larger array.
      finished[static_cast<std::size_t>(shelved->mode)].emplace_back(-shelved->score, i);
    }
  }
  std::vector<bool> forEver(names.size(), false);
  for (auto& games : finished) {
    std::sort(games.begin(), games.end());
    for (std::size_t rank = 0; rank < games.size() && rank < best; ++rank) {
      forEver[games[rank].second] = true;
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (std::find(alsoKept.begin(), alsoKept.end(), names[i]) != alsoKept.end()) {
      forEver[i] = true;
    }
  }
  std::vector<std::string> remove;
  std::size_t kept = 0;
  for (auto it = ours.rbegin(); it != ours.rend(); ++it) {
    if (forEver[*it]) {
      continue;
    }
    // Walking from newest to oldest, this fills the `keep` places; the games kept for ever were
    // skipped above and use none. `added` stays even when `keep` is 0.
    if (kept < keep || names[*it] == added) {
      ++kept;
    } else {
      remove.push_back(names[*it]);
    }
  }
  return remove;
}

}  // namespace veldran
