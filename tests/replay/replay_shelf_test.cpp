// The replays' file names and the rule that keeps their number down.
#include "replay_shelf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace veldran::test {
namespace {

Replay Game(ReplayMode mode, std::int32_t score, bool finished) {
  Replay replay;
  replay.mode = mode;
  replay.result = {finished, score, 0, 0};
  return replay;
}

TEST(ReplayShelfTest, NamesSortByTimeAndReadBack) {
  const struct {
    std::int64_t ms;
    Replay replay;
    const char* name;
  } cases[] = {
      {0, Game(ReplayMode::Endless, 0, true), "19700101T000000.000Z-endless-000000000000.vreplay"},
      {1797428701123, Game(ReplayMode::TenMinutes, 12345, true),
       "20261216T134501.123Z-ten-minute-000001234500.vreplay"},
      {1797428701999, Game(ReplayMode::Endless, 7, false),
       "20261216T134501.999Z-endless-000000000700-unfinished.vreplay"},
  };
  for (const auto& c : cases) {
    const std::string name = ReplayFileName(c.ms, c.replay);
    EXPECT_EQ(name, c.name);
    const auto back = ParseReplayFileName(name);
    ASSERT_TRUE(back.has_value()) << name;
    EXPECT_EQ(back->mode, c.replay.mode);
    EXPECT_EQ(back->score, std::int64_t{c.replay.result.score} * 100);
    EXPECT_EQ(back->finished, c.replay.result.finished);
  }
  for (const char* foreign :
       {"notes.txt", "best.vreplay", "20261216T133501.123Z-bogus-1.vreplay",
        "20261216T133501.123Z-endless-.vreplay", "2026121xT133501.123Z-endless-1.vreplay",
        "20261216T133501.123Z-endless-1.vreplay.tmp-12-0"}) {
    EXPECT_FALSE(ParseReplayFileName(foreign).has_value()) << foreign;
  }
}

// The best finished game of each mode stays for ever, the first to reach its
// score; of the others the most recent stay; foreign files are never touched.
TEST(ReplayShelfTest, KeepsEachModesBestAndTheMostRecentOthers) {
  std::vector<std::string> names = {"notes.txt", "my-best.vreplay"};
  const auto add = [&names](int second, ReplayMode mode, std::int32_t score, bool finished) {
    const std::string name =
        ReplayFileName(1797428700000 + second * 1000, Game(mode, score, finished));
    names.push_back(name);
    return name;
  };
  const std::string endlessBest = add(1, ReplayMode::Endless, 900, true);
  add(2, ReplayMode::Endless, 900, true);    // as good, but later
  add(3, ReplayMode::Endless, 5000, false);  // unfinished: no best
  const std::string tenBest = add(4, ReplayMode::TenMinutes, 300, true);
  std::vector<std::string> others;
  for (int i = 0; i < 10; ++i) {
    others.push_back(
        add(10 + i, i % 2 == 0 ? ReplayMode::Endless : ReplayMode::TenMinutes, i, true));
  }
  const std::vector<std::string> removed = ReplaysToRemove(names, 4);
  const std::set<std::string> gone(removed.begin(), removed.end());
  EXPECT_FALSE(gone.count(endlessBest));
  EXPECT_FALSE(gone.count(tenBest));
  EXPECT_FALSE(gone.count("notes.txt"));
  EXPECT_FALSE(gone.count("my-best.vreplay"));
  for (std::size_t i = 0; i < others.size(); ++i) {
    EXPECT_EQ(gone.count(others[i]) == 0, i >= others.size() - 4) << others[i];
  }
  // Two of the endless games and the six oldest others go.
  EXPECT_EQ(removed.size(), 2u + 6u);
  EXPECT_TRUE(ReplaysToRemove({endlessBest, tenBest}, 0).empty());
}

}  // namespace
}  // namespace veldran::test
