// When the ticks of the game fall due, and how a sleep between them
// keeps their phase.
#pragma once

#include <cstdint>

#include "engine_ports.h"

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
//
// Where the window says that the coming ticks change nothing the player sees,
// the loop sleeps through them instead, and runs them when it wakes, late but
// in order, with the tick that falls due then: they are still run, so they
// count as ticks run on time.
class TickSchedule {
 public:
  static constexpr std::uint64_t kPeriodMs = kTickPeriodMs;

  explicit TickSchedule(std::uint64_t startMs) : due_(startMs + kPeriodMs) {}

  bool IsDue(std::uint64_t nowMs) const { return nowMs >= due_; }
  // How long to wait for events before the next tick, or before the one
  // `skip` periods after it; 0 when that is due.
  int WaitMs(std::uint64_t nowMs, std::uint32_t skip = 0) const {
    const std::uint64_t at = due_ + std::uint64_t{skip} * kPeriodMs;
    return nowMs >= at ? 0 : static_cast<int>(at - nowMs);
  }
  // How many ticks have fallen due by `nowMs`, `most` at the most: those the
  // loop slept through, and the one due now. Ticks past `most` were missed,
  // not slept through; they merge into the last one run.
  std::uint32_t DueTicks(std::uint64_t nowMs, std::uint32_t most) const {
    if (nowMs < due_) {
      return 0;
    }
    const std::uint64_t due = (nowMs - due_) / kPeriodMs + 1;
    return due < most ? static_cast<std::uint32_t>(due) : most;
  }

  // How long ago the last of the next `due` ticks fell due.
  std::uint32_t LateMs(std::uint64_t nowMs, std::uint32_t due) const {
    const std::uint64_t last = due_ + std::uint64_t{due - 1} * kPeriodMs;
    return nowMs > last ? static_cast<std::uint32_t>(nowMs - last) : 0;
  }

  // After a tick that ended at `doneMs`.
  void TickDone(std::uint64_t doneMs) { TicksDone(1, doneMs); }
  // After the next `ran` ticks, run together, ended at `doneMs`: the last
  // of them is the one that may have run a whole period late.
  void TicksDone(std::uint32_t ran, std::uint64_t doneMs) {
    const std::uint64_t last = due_ + std::uint64_t{ran - 1} * kPeriodMs;
    due_ = doneMs >= last + kPeriodMs ? doneMs + kPeriodMs : last + kPeriodMs;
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
