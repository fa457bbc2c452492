// The 50 ms ticks keep their phase across a sleep.
#include "tick_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace veldran {
namespace {

constexpr std::uint64_t kStart = 1000;  // the loop starts; the first tick is due at 1050

// When the next tick falls due: the wait for it, counted from time 0.
std::uint64_t Due(const TickSchedule& ticks) {
  return static_cast<std::uint64_t>(ticks.WaitMs(0));
}

TEST(TickScheduleTest, WaitsUntilTheNextTickIsDue) {
  const TickSchedule ticks(kStart);
  EXPECT_EQ(ticks.WaitMs(kStart), 50);
  EXPECT_EQ(ticks.WaitMs(1049), 1);
  EXPECT_FALSE(ticks.IsDue(1049));
  EXPECT_TRUE(ticks.IsDue(1050));
  EXPECT_EQ(ticks.WaitMs(1050), 0);
  EXPECT_EQ(ticks.WaitMs(1400), 0);
}

TEST(TickScheduleTest, EachTickIsDueOnTheGridUnlessOneRanAWholePeriodLate) {
  struct Case {
    const char* name;
    std::uint64_t done;  // when the tick due at 1050 ended
    std::uint64_t next;
  };
  const std::vector<Case> cases = {
      {"on time", 1050, 1100},
      {"a little late", 1063, 1100},
      {"almost a period late", 1099, 1100},
      {"a period late: merged, the grid starts afresh", 1100, 1150},
      {"later still", 1237, 1287},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TickSchedule ticks(kStart);
    ticks.TickDone(c.done);
    EXPECT_EQ(Due(ticks), c.next);
  }
}

TEST(TickScheduleTest, AfterASleepTheFirstTickIsTheGridsFirstAtOrAfterTheWakeUp) {
  struct Case {
    const char* name;
    std::uint64_t woke;
    std::uint64_t next;
  };
  const std::vector<Case> cases = {
      {"before the tick", 1020, 1050},     {"on the tick: due at once", 1050, 1050},
      {"just after it", 1051, 1100},       {"on a later tick", 1300, 1300},
      {"between later ticks", 1301, 1350}, {"an hour on", 1000 + 3'600'000 + 7, 1000 + 3'600'050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TickSchedule ticks(kStart);
    ticks.Slept(c.woke);
    EXPECT_EQ(Due(ticks), c.next);
  }
}

// Sleeping must leave the ticks where ticking all along would have: every
// tick before the wake-up run on time, with nothing to do.
TEST(TickScheduleTest, SleepingKeepsThePhaseOfTickingAllAlong) {
  for (std::uint64_t woke = kStart; woke < kStart + 400; ++woke) {
    for (const std::uint64_t lateTick : std::initializer_list<std::uint64_t>{0, 60}) {
      SCOPED_TRACE(woke);
      TickSchedule ticking(kStart);
      ticking.TickDone(1050 + lateTick);  // the grid as an earlier late tick left it
      TickSchedule sleeping = ticking;
      while (Due(ticking) < woke) {
        ticking.TickDone(Due(ticking));
      }
      sleeping.Slept(woke);
      EXPECT_EQ(Due(sleeping), Due(ticking));
    }
  }
}

// Where the window says the coming ticks are quiet, the loop waits for the
// first one after them; when it wakes, the ticks due by then are run
// together, the last of them as late as the wake-up, those missed beyond
// what was slept through merged into it as any late tick merges.
TEST(TickScheduleTest, QuietTicksAreSleptThroughAndRunTogether) {
  TickSchedule ticks(kStart);
  EXPECT_EQ(ticks.WaitMs(kStart, 9), 500);  // the tenth, at 1500
  const struct {
    const char* name;
    std::uint64_t woke;
    std::uint32_t most;
    std::uint32_t due;
    std::uint32_t lateMs;
  } cases[] = {
      {"before the first", 1049, 10, 0, 0},
      {"an input after three", 1170, 10, 3, 20},
      {"on time for all ten", 1500, 10, 10, 0},
      {"late: the rest merged", 1740, 10, 10, 240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ticks.DueTicks(c.woke, c.most), c.due);
    if (c.due > 0) {
      EXPECT_EQ(ticks.LateMs(c.woke, c.due), c.lateMs);
    }
  }
  TickSchedule ran = ticks;
  ran.TicksDone(3, 1170);
  EXPECT_EQ(Due(ran), 1200u) << "the grid goes on";
  ran = ticks;
  ran.TicksDone(10, 1740);
  EXPECT_EQ(Due(ran), 1790u) << "the last ran a whole period late: afresh from its end";
}

}  // namespace
}  // namespace veldran
