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
  const std::vector<std::string> removed = ReplaysToRemove(names, 4, {}, 1);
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
  EXPECT_TRUE(ReplaysToRemove({endlessBest, tenBest}, 0, {}, 1).empty());
}

// A shelf full of names from the future (a clock set back, files from another
// machine), odd names that only look like ours, and names alike to the
// letter: the game just played stays, and so does each mode's best.
TEST(ReplayShelfTest, TheGameJustPlayedStaysWhateverTheShelfHolds) {
  const std::int64_t now = 1797428700000;
  std::vector<std::string> names;
  for (int i = 0; i < 101; ++i) {
    // 2099, scores far above the new game's
    names.push_back(ReplayFileName(4'070'908'800'000 + i * 1000,
                                   Game(ReplayMode::Endless, 1'000'000 + i, true)));
  }
  for (const char* odd : {"20261216T134501.123Z-endless-000000000100.vreplay.bak",
                          "99999999T999999.999Z-endless-99.vreplay.tmp-1-2",
                          "20261216T134501.123Z-endless-000000000100.VREPLAY"}) {
    names.push_back(odd);
  }
  const std::string bestTen = ReplayFileName(now - 5000, Game(ReplayMode::TenMinutes, 9, true));
  names.push_back(bestTen);
  const std::string played = ReplayFileName(now, Game(ReplayMode::Endless, 3, true));
  names.push_back(played);
  names.push_back(played);  // the same name twice, as a listing of two folders might give

  const std::vector<std::string> removed = ReplaysToRemove(names, kRecentReplaysKept, played, 1);
  const std::set<std::string> gone(removed.begin(), removed.end());
  EXPECT_FALSE(gone.count(played)) << "the game just played was let go";
  EXPECT_FALSE(gone.count(bestTen));
  EXPECT_FALSE(gone.count(names[100])) << "the endless best, however it is dated";
  for (const char* odd : {"20261216T134501.123Z-endless-000000000100.vreplay.bak",
                          "99999999T999999.999Z-endless-99.vreplay.tmp-1-2",
                          "20261216T134501.123Z-endless-000000000100.VREPLAY"}) {
    EXPECT_FALSE(gone.count(odd)) << odd;
  }
  // 101 future games, the best of them kept as the best: 100 others to keep
  // at most, one fewer since the game just played takes a place.
  EXPECT_EQ(removed.size(), 101u - 1u - (kRecentReplaysKept - 1));
}

// Ten best finished games of each mode by their names' scores stay for ever,
// and so does every name the caller keeps (the games that rank once proven,
// which may stand lower when better claims are false); unfinished games and
// the older others go.
TEST(ReplayShelfTest, KeepsTheTenBestOfEachModeAndWhatRanks) {
  std::vector<std::string> names;
  std::vector<std::string> endless;
  std::vector<std::string> tens;
  for (int i = 0; i < 30; ++i) {
    const std::int64_t ms = 1797428700000 + i * 1000;
    endless.push_back(ReplayFileName(ms, Game(ReplayMode::Endless, 100 + i, true)));
    tens.push_back(ReplayFileName(ms + 500, Game(ReplayMode::TenMinutes, 1000 - i, true)));
    names.push_back(endless.back());
    names.push_back(tens.back());
    names.push_back(ReplayFileName(ms + 700, Game(ReplayMode::Endless, 99'999, false)));
  }
  const std::vector<std::string> ranked = {endless[3], tens[25]};
  const std::vector<std::string> removed = ReplaysToRemove(names, 5, {}, 10, ranked);
  const std::set<std::string> gone(removed.begin(), removed.end());
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    // The endless games score more the later they are, the ten-minute ones
    // less; the five most recent others are the two last ten-minute games
    // and three unfinished ones.
    const auto at = static_cast<std::size_t>(i);
    EXPECT_EQ(gone.count(endless[at]) == 0, i >= 20 || i == 3);
    EXPECT_EQ(gone.count(tens[at]) == 0, i < 10 || i == 25 || i >= 28);
  }
  EXPECT_EQ(removed.size(), 90u - 10u - 10u - 2u - 5u);
}

}  // namespace
}  // namespace veldran::test
