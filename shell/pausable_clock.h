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

  double Now() const override { return holds_ > 0 ? held_ : Unheld(); }
  bool Paused() const { return paused_; }

  // While held, Now() answers the moment the hold began: every rule asked
  // during one event sees one time, so a recorded game knows exactly which
  // event first saw its deadline pass. Holds nest.
  void Hold() {
    if (holds_++ == 0) {
      held_ = Unheld();
    }
  }
  void LetGo() { --holds_; }
  void Pause() {
    if (!paused_) {
      paused_ = true;
      pausedAt_ = source_.Now();
    }
  }
  void Resume() {
    if (paused_) {
      paused_ = false;
      pausedFor_ += source_.Now() - pausedAt_;
    }
  }

 private:
  double Unheld() const { return (paused_ ? pausedAt_ : source_.Now()) - pausedFor_; }

  const Clock& source_;
  bool paused_ = false;
  double pausedAt_ = 0.0;   // the source's time when the pause began
  double pausedFor_ = 0.0;  // days spent paused before that
  int holds_ = 0;
  double held_ = 0.0;
};

// Holds the clock for the life of one event's handling.
class HeldTime {
 public:
  explicit HeldTime(PausableClock& clock) : clock_(clock) { clock_.Hold(); }
  ~HeldTime() { clock_.LetGo(); }
  HeldTime(const HeldTime&) = delete;
  HeldTime& operator=(const HeldTime&) = delete;

 private:
  PausableClock& clock_;
};

}  // namespace veldran
