// Which ticks the platform may sleep through: a table of the game's states
// with the ticks before the next one that may show something, each of those
// ticks shown to change nothing on screen; and whole random games played by a
// loop that ticks every 50 ms and by one that sleeps, which must show the
// same pictures and keep the same replays, byte for byte.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "digit_dice.h"
#include "lowest_column.h"
#include "replay_recorder.h"
#include "shell_fixture.h"
#include "tick_schedule.h"

namespace veldran::test {
namespace {

using Mode = TScreenMode;

constexpr std::uint32_t kNone = GameWindow::kNoTicks;

struct QuietCase {
  const char* name;
  bool tenMinutes;
  std::function<void(TFrm_Main&, ManualClock&)> set;
  std::uint32_t quiet;
};

class QuietTicksTest : public ShellTest {};

TEST_F(QuietTicksTest, TheTicksBeforeTheNextThatMayShowSomething) {
  const auto left = [](double seconds) {
    return
        [seconds](TFrm_Main& f, ManualClock& c) { c.Set(f.PzlField.FEndTime - seconds / 86400.0); };
  };
  const QuietCase cases[] = {
      {"the step wait afresh", false, [](TFrm_Main&, ManualClock&) {}, 10},
      {"the step wait under way", false,
       [](TFrm_Main& f, ManualClock&) { f.PzlField.FWaitCount = 4; }, 6},
      {"the step due", false, [](TFrm_Main& f, ManualClock&) { f.PzlField.FWaitCount = 10; }, 0},
      {"points counting up", false, [](TFrm_Main& f, ManualClock&) { f.PzlField.FPending = 3; }, 0},
      {"points waiting for the chain's end", false,
       [](TFrm_Main& f, ManualClock&) {
         f.PzlField.FPending = 3;
         f.PzlField.FRate = 2;
       },
       10},
      {"a key held", false, [](TFrm_Main& f, ManualClock&) { f.HeldKeys = Action::Left; }, 0},
      {"the game over, its pause begun", false,
       [](TFrm_Main& f, ManualClock&) { f.PzlField.FGameOver = true; }, 30},
      {"the game over, its pause nearly done", false,
       [](TFrm_Main& f, ManualClock&) {
         f.PzlField.FGameOver = true;
         f.SubState = 29;
       },
       1},
      {"the game over, its pause done", false,
       [](TFrm_Main& f, ManualClock&) {
         f.PzlField.FGameOver = true;
         f.SubState = 30;
       },
       0},
      {"ten minutes, half a second to the clock's turn", true, left(599.5), 9},
      {"ten minutes, the clock about to turn", true, left(599.04), 0},
      {"ten minutes, the deadline 120 ms off", true, left(0.12), 2},
      {"ten minutes over, 40 ms to the next second", true,
       [](TFrm_Main& f, ManualClock& c) {
         f.PzlField.FGameOver = true;
         c.Set(f.PzlField.FEndTime + 1.96 / 86400.0);
       },
       0},
      {"paused", false, [](TFrm_Main& f, ManualClock&) { f.PauseGame(); }, kNone},
  };
  for (const QuietCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform desk;
    ManualClock caseClock;
    ScriptedRandom caseRandom;
    TFrm_Main window(desk, caseClock, caseRandom);
    window.FormCreate();
    window.Btn_RotateClick();
    if (c.tenMinutes) {
      window.Btn_DownClick();
    }
    window.Btn_RotateClick();
    for (int i = 0; i < 11; ++i) {
      window.Tick();
    }
    ASSERT_TRUE(window.PzlField.FBlockActive);
    c.set(window, caseClock);
    const std::uint32_t quiet = window.QuietTicks();
    EXPECT_EQ(quiet, c.quiet);
    if (quiet == kNone) {
      continue;
    }
    // Each of them, run as the loop runs them, changes nothing on screen.
    window.RefleshImage();
    const Bitmap shown = desk.shown;
    for (std::uint32_t i = 0; i < quiet; ++i) {
      caseClock.AddSeconds(0.05);
      window.Tick();
      ASSERT_EQ(FirstDifference(desk.shown, shown), "") << "tick " << i + 1;
    }
  }
}

// The title and the other screens without a game want no ticks at all.
TEST_F(QuietTicksTest, NoTicksOutsideAGame) {
  Create();
  EXPECT_EQ(form.QuietTicks(), kNone);
  form.Btn_DownClick();
  EXPECT_EQ(form.QuietTicks(), kNone) << "the key configuration";
}

// A game's inputs on a timeline, in milliseconds; never on a tick's time, so
// no event and no tick can tie for the same moment.
struct Input {
  std::uint64_t ms;
  int kind;  // 0-6 a key, 7 the key let go, 8 a pad's button, 9 a pad let go, 10 the focus lost
};

std::vector<Input> Timeline(std::uint32_t seed, std::uint64_t endMs) {
  std::mt19937 chance(seed);
  std::vector<Input> inputs;
  std::uint64_t at = 0;
  for (;;) {
    // Mostly quick play, now and then a long look at the board.
    const bool idle = std::uniform_int_distribution<int>(0, 9)(chance) == 0;
    at += idle ? std::uniform_int_distribution<std::uint64_t>(1000, 4000)(chance)
               : std::uniform_int_distribution<std::uint64_t>(5, 300)(chance);
    if (at % TickSchedule::kPeriodMs == 0) {
      ++at;
    }
    if (at >= endMs) {
      return inputs;
    }
    inputs.push_back(
        {at, std::discrete_distribution<int>{6, 3, 6, 9, 2, 1, 1, 20, 2, 2, 1}(chance)});
  }
}

// One copy of the game on its in-memory desktop, driven through the seam as
// the platform drives it.
struct Copy {
  explicit Copy(std::uint64_t seed)
      : dice(seed),
        recorder(dice, kGameVersion),
        form(platform, clock, dice, WindowRole::PlayAndRecord(recorder)) {
    form.FormCreate();
  }

  void At(std::uint64_t ms) {
    clock.Set(ManualClock::kStartDay + static_cast<double>(ms) / 86'400'000.0);
  }

  void Apply(const Input& input) {
    At(input.ms);
    constexpr std::uint16_t kKeys[] = {kDefaultKeyLeft,
                                       kDefaultKeyDown,
                                       kDefaultKeyRight,
                                       kDefaultKeyRotate,
                                       kDefaultKeyDown2,
                                       27,
                                       'Z'};
    if (input.kind < 7) {
      form.KeyPressed(kKeys[input.kind], false);
    } else if (input.kind == 7) {
      form.KeyReleased();
    } else if (input.kind == 8) {
      form.PadPressed(PadInput::Rotate);
    } else if (input.kind == 9) {
      form.PadReleased();
    } else {
      form.FocusLost();
    }
  }

  FakePlatform platform;
  ManualClock clock;
  DigitDice dice;
  ReplayRecorder recorder;
  TFrm_Main form;
};

std::size_t Hash(const Bitmap& picture) {
  const auto* bytes = reinterpret_cast<const char*>(picture.Pixels());
  return std::hash<std::string_view>{}(
      std::string_view(bytes, PixelCount(picture.Width(), picture.Height()) * sizeof(Rgb)));
}

// The same game played by the loop that ticks every 50 ms and by the one
// that sleeps through quiet ticks: `next` gives the input after a moment
// (from the ticking copy, which a player reacting to the board would see),
// nullopt once there is none before `endMs`. Both must show the same picture
// whenever the sleeping one wakes, and keep the same replays.
class TwoLoops {
 public:
  using NextInput = std::function<std::optional<Input>(std::uint64_t after, const TFrm_Main&)>;

  explicit TwoLoops(std::uint64_t seed) : ticking_(seed), sleeping_(seed) {}

  void Play(std::uint64_t endMs, const NextInput& next) {
    TickSchedule schedule(0);
    std::optional<Input> input = next(0, ticking_.form);
    for (;;) {
      const std::uint32_t quiet = sleeping_.form.QuietTicks();
      const std::uint64_t inputMs = input ? input->ms : endMs;
      std::uint64_t woke = inputMs;
      if (quiet != kNone) {
        woke = std::min(inputMs, static_cast<std::uint64_t>(schedule.WaitMs(0, quiet)));
        // Every tick slept through shows what the last wake-up showed.
        ASSERT_NO_FATAL_FAILURE(TickUntil(woke - 1, Hash(sleeping_.platform.shown)));
        if (const std::uint32_t due = schedule.DueTicks(woke, quiet + 1); due > 0) {
          sleeping_.At(woke);
          sleeping_.form.Tick(due, schedule.LateMs(woke, due));
          schedule.TicksDone(due, woke);
          slept += due - 1;
          ++wakeUps;
          ASSERT_NO_FATAL_FAILURE(Same(woke));
        }
      } else {
        schedule.Slept(woke);
      }
      if (woke == inputMs) {
        if (!input) {
          break;
        }
        TickUntil(inputMs);
        ticking_.Apply(*input);
        sleeping_.Apply(*input);
        ASSERT_NO_FATAL_FAILURE(Same(inputMs));
        input = next(inputMs, ticking_.form);
      }
    }
    const auto& played = ticking_.platform.replays;
    ASSERT_EQ(played.size(), sleeping_.platform.replays.size());
    for (std::size_t i = 0; i < played.size(); ++i) {
      EXPECT_EQ(EncodeReplay(sleeping_.platform.replays[i]), EncodeReplay(played[i]))
          << "replay " << i;
    }
  }

  const std::vector<Replay>& Replays() const { return ticking_.platform.replays; }

  std::uint32_t slept = 0;
  std::uint32_t wakeUps = 0;

 private:
  // The ticking copy: every tick on time, up to `ms`; with `shown`, each of
  // them must show that picture.
  void TickUntil(std::uint64_t ms, std::optional<std::size_t> shown = std::nullopt) {
    for (; tickingDue_ <= ms; tickingDue_ += TickSchedule::kPeriodMs) {
      ticking_.At(tickingDue_);
      ticking_.form.Tick();
      if (shown && Hash(ticking_.platform.shown) != *shown) {
        ADD_FAILURE() << "the tick at " << tickingDue_ << " ms showed a change slept through";
        return;
      }
    }
  }

  void Same(std::uint64_t ms) {
    TickUntil(ms);
    if (Hash(sleeping_.platform.shown) != Hash(ticking_.platform.shown)) {
      ASSERT_EQ(FirstDifference(sleeping_.platform.shown, ticking_.platform.shown), "")
          << "at " << ms << " ms";
    }
  }

  Copy ticking_;
  Copy sleeping_;
  std::uint64_t tickingDue_ = TickSchedule::kPeriodMs;
};

TEST(SleepingLoopTest, RandomPlayIsPlayedAsTickingAllAlongPlaysIt) {
  constexpr std::uint64_t kEndMs = 6 * 60 * 1000;
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const std::vector<Input> inputs = Timeline(seed, kEndMs);
    std::size_t next = 0;
    TwoLoops loops(seed);
    loops.Play(kEndMs, [&](std::uint64_t, const TFrm_Main&) {
      return next < inputs.size() ? std::optional<Input>(inputs[next++]) : std::nullopt;
    });
    EXPECT_GE(loops.Replays().size(), 1u) << "a whole game played";
    EXPECT_GT(loops.slept, loops.wakeUps / 10) << "the sleeping loop hardly slept";
  }
}

// A ten-minute game played to its deadline by steering each piece to the
// lowest column: the deadline falls on the same tick, mostly slept through.
TEST(SleepingLoopTest, TheDeadlineFallsOnTheSameTick) {
  constexpr std::uint64_t kEndMs = 11 * 60 * 1000;
  // Start a ten-minute game: Rotate, Down, Rotate, each let go; then a move
  // towards the lowest column every quarter of a second, when one is needed.
  const std::vector<int> start = {3, 7, 1, 7, 3};
  std::size_t started = 0;
  TwoLoops loops(20'028);
  loops.Play(kEndMs, [&](std::uint64_t after, const TFrm_Main& form) -> std::optional<Input> {
    if (started < start.size()) {
      return Input{after + 7, start[started++]};
    }
    const TPzlField& f = form.PzlField;
    if (form.HeldKeys != Action::None) {
      return Input{after + 1, 7};  // a tap: let go before it repeats
    }
    const std::uint64_t at = after + 250;
    if (at >= kEndMs || !IsPlayMode(form.FMode)) {
      return std::nullopt;
    }
    if (f.FBlockActive && f.FBlock.FRow < 4 && LowestColumn(f) != f.FBlock.FCol) {
      return Input{at, LowestColumn(f) < f.FBlock.FCol ? 0 : 2};
    }
    return Input{at, 9};  // nothing to do: a pad let go, which changes nothing
  });
  ASSERT_EQ(loops.Replays().size(), 1u);
  EXPECT_EQ(loops.Replays()[0].mode, ReplayMode::TenMinutes);
  EXPECT_EQ(loops.Replays()[0].result.ticks, 12'001u) << "ended by its deadline";
  // The player looks at the board four times a second, which wakes the loop.
  EXPECT_GT(loops.slept, loops.wakeUps) << "the sleeping loop hardly slept";
}

}  // namespace
}  // namespace veldran::test
