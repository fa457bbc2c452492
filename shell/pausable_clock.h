// The game's own clock: the steady clock with the time spent paused left out.
#pragma once

#include "engine_ports.h"

namespace veldran {

// The ten-minute deadline and the time shown are both read from this clock,
// so a pause moves the deadline on by its length and the time shown stands
// still, without the rules knowing that pauses exist.
class PausableClock final : public Clock {
 public:
  explicit PausableClock(const Clock& source) : source_(source) {}

  double Now() const override { return freezes_ > 0 ? frozenAt_ : Running(); }
  bool Paused() const { return paused_; }

  // While frozen, Now() answers the moment the freeze began: every rule
  // asked during one event sees one time, so a recorded game knows exactly
  // which event first saw its deadline pass. Freezes nest.
  // `daysBefore`: the event is a tick run late, which answers the time it
  // fell due.
  void Freeze(double daysBefore = 0.0) {
    if (freezes_++ == 0) {
      frozenAt_ = Running() - daysBefore;
      lastEvent_ = source_.Now();
    }
  }
  void Thaw() { --freezes_; }
  void Pause() {
    if (!paused_) {
      paused_ = true;
      pausedAt_ = source_.Now();
    }
  }
  // A pause that began when the last event was handled: the process was
  // stopped since, and the time it stood still must not count.
  void PauseAsOfLastEvent() {
    if (!paused_) {
      paused_ = true;
      pausedAt_ = lastEvent_;
    }
  }
  void Resume() {
    if (paused_) {
      paused_ = false;
      pausedFor_ += source_.Now() - pausedAt_;
    }
  }

 private:
  double Running() const { return (paused_ ? pausedAt_ : source_.Now()) - pausedFor_; }

  const Clock& source_;
  bool paused_ = false;
  double pausedAt_ = 0.0;   // the source's time when the pause began
  double pausedFor_ = 0.0;  // days spent paused before that
  int freezes_ = 0;
  double frozenAt_ = 0.0;
  double lastEvent_ = 0.0;  // the source's time when the last freeze began
};

// Freezes the clock for the life of one event's handling.
class FrozenTime {
 public:
  explicit FrozenTime(PausableClock& clock, double daysBefore = 0.0) : clock_(clock) {
    clock_.Freeze(daysBefore);
  }
  ~FrozenTime() { clock_.Thaw(); }
  FrozenTime(const FrozenTime&) = delete;
  FrozenTime& operator=(const FrozenTime&) = delete;

 private:
  PausableClock& clock_;
};

}  // namespace veldran
