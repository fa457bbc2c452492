// The steady player.
#include "scripted_games.h"

#include "digit_dice.h"
#include "fake_platform.h"
#include "lowest_column.h"
#include "main_form.h"
#include "manual_clock.h"
#include "replay_recorder.h"

namespace veldran::test {

// Drives a form on a fake platform and a manual clock, so no real time is waited for. Taps choose
// the mode, then each pass of the loop makes at most one tap, moves the clock and ticks. The first
// replay to reach the platform ends the loop and is returned.
Replay PlaySteadyGame(ReplayMode mode, std::uint64_t seed, std::uint32_t deadlineAt, bool drop,
                      std::optional<std::int32_t> highScore, bool steer,
                      const ReplayControls& controls) {
  FakePlatform platform;
  ManualClock clock;
  DigitDice dice(seed);
  ReplayRecorder recorder(dice, kGameVersion);
  TFrm_Main form(platform, clock, dice, WindowRole::PlayAndRecord(recorder));
  form.FormCreate();
  form.Controls = controls;
  if (highScore) {
    form.HighScore = form.HighScore2 = *highScore;
  }
  const auto tap = [&form](std::uint16_t key) {
    form.KeyPressed(key, false);
    form.KeyReleased(key);
  };
  tap(kDefaultKeyRotate);
  if (mode == ReplayMode::TenMinutes) {
    tap(kDefaultKeyDown);
  }
  tap(kDefaultKeyRotate);
  std::uint32_t ticks = 0;
  while (platform.replays.empty()) {
    const TPzlField& f = form.PzlField;
    // One tap a tick: the drop waits for a tick that finds the block already over the lowest
    // column, or comes at once without steer.
    if (f.FBlockActive && f.FBlock.FRow < 4) {
      const int lowest = LowestColumn(f);
      if (steer && lowest != f.FBlock.FCol) {
        tap(lowest < f.FBlock.FCol ? kDefaultKeyLeft : kDefaultKeyRight);
      } else if (drop) {
        tap(kDefaultKeyDown2);
      }
    }
    clock.AddSeconds(kTickPeriodMs / 1000.0);
    // The count is 1 at the first comparison, so the default 0 asks for no jump.
    if (++ticks == deadlineAt) {
      clock.AddSeconds(kTenMinutesSeconds);
    }
    form.Tick();
  }
  return platform.replays.front();
}

}  // namespace veldran::test
