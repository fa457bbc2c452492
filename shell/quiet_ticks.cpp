// Which of the coming ticks change nothing the player sees: the platform
// sleeps through them and runs them later, with the first tick after them.
// Each tick still runs, so nothing of the game changes; only when the window
// is drawn and the process wakes does.
#include <algorithm>
#include <cmath>
#include <limits>

#include "main_form.h"
#include "tick_schedule.h"

namespace veldran {
namespace {

constexpr auto kTickMs = static_cast<double>(TickSchedule::kPeriodMs);
// What the clock's reading may be off by between here and the tick that
// reads it: a tick that might show a new second is never taken for quiet.
constexpr double kClockSlackMs = 5.0;

// The ticks before the one that may show another remaining time: the panel
// shows whole seconds of the span to the deadline (its magnitude once it has
// passed), and the deadline itself ends the game. The next tick comes within
// one period, each after it one period later.
std::uint32_t TicksBeforeTheClockTurns(double spanDays) {
  const double ms = std::round(spanDays * kSecondsPerDay * 1000.0);
  const double whole = std::floor(std::fabs(ms) / 1000.0) * 1000.0;
  // Counting down, the shown second turns below `whole` (at 0 the deadline
  // passes); counting up past the deadline, at the next whole second.
  const double room = ms > 0 ? ms - whole : whole + 1000.0 - std::fabs(ms);
  return static_cast<std::uint32_t>(std::max(0.0, (room - kClockSlackMs) / kTickMs));
}

}  // namespace

// A screen of our own on show (the pause among them) runs no game: it
// costs nothing unless it asks for ticks. A picture drawn and not yet shown (a game's start shows
// its heading with the first tick) is shown by the next tick; a held key repeats (or counts down to
// its repeat) on every tick, and the count-up moves the score on every tick. Otherwise the ticks of
// the step wait only count, the game-over pause only counts towards the title, and the ten-minute
// clock shows the same second.
std::uint32_t TFrm_Main::QuietTicks() const {
  if (screen_) {
    return screen_->WantsTicks() ? 0 : kNoTicks;
  }
  if (!TimerHasWork(FMode)) {
    return kNoTicks;
  }
  const TPzlField& f = PzlField;
  if (!BackBuffer->Drawn().empty() || HeldKeys != Action::None ||
      (!f.FGameOver && f.FPending > 0 && f.FRate == 1)) {
    return 0;
  }
  std::uint32_t quiet = 0;
  if (f.FGameOver) {
    quiet = static_cast<std::uint32_t>(std::max(0, kGameOverTicks - SubState));
  } else if (f.FWaitCount < f.FWait) {
    quiet = static_cast<std::uint32_t>(f.FWait - f.FWaitCount);
  }
  if (FMode == TScreenMode::smTenMinutes) {
    quiet = std::min(quiet, TicksBeforeTheClockTurns(f.FEndTime - GameClock.Now()));
  }
  return quiet;
}

}  // namespace veldran
