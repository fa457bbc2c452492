// When the 50 ms ticks of the game fall due, and how a sleep between them
// keeps their phase.
#pragma once

#include <cstdint>

namespace veldran {

// The ticks keep to one grid from the loop's start: each is due one period
// after the one before, wherever within its period that one ran, so the
// game's pace does not drift with the work of the ticks. A tick that ran a
// whole period late starts the grid afresh from its end: ticks are not
// queued, the missed one merges into it.
//
// While the window wants no ticks the loop sleeps until an event comes. The
// ticks that fell due meanwhile would have run, on time, with nothing to do,
// so the grid goes on past them unchanged: the first tick after the wake-up
// is the first one of the grid at or after it, as if the loop had ticked all
// along. A game started by a key on the title thus gets its first tick at the
// same moment as it always did, at once or up to one period later, and a key
// held from then on repeats on the same ticks.
class TickSchedule {
 public:
  static constexpr std::uint64_t kPeriodMs = 50;

  explicit TickSchedule(std::uint64_t startMs) : due_(startMs + kPeriodMs) {}

  bool IsDue(std::uint64_t nowMs) const { return nowMs >= due_; }
  // How long to wait for events before the next tick; 0 when it is due.
  int WaitMs(std::uint64_t nowMs) const {
    return nowMs >= due_ ? 0 : static_cast<int>(due_ - nowMs);
  }

  // After a tick that ended at `doneMs`.
  void TickDone(std::uint64_t doneMs) {
    due_ = doneMs >= due_ + kPeriodMs ? doneMs + kPeriodMs : due_ + kPeriodMs;
  }
  // After a sleep without ticks that ended at `wokeMs`.
  void Slept(std::uint64_t wokeMs) {
    if (wokeMs > due_) {
      due_ += (wokeMs - due_ + kPeriodMs - 1) / kPeriodMs * kPeriodMs;
    }
  }

 private:
  std::uint64_t due_;
};

}  // namespace veldran
