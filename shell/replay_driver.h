// Plays a recorded game through the window's own code: the same handlers the
// inputs reached when it was played, the same ticks, the same dice, and a
// clock that tells the time by the ticks.
#pragma once

#include <cstdint>
#include <optional>

#include "digit_dice.h"
#include "engine_ports.h"
#include "main_form.h"
#include "replay.h"
#include "replay_cursor.h"

namespace veldran {

// The game's time in a replay: each tick 50 ms on, the ten-minute deadline
// passing exactly where the recording says the game saw it pass, and never
// before.
class ReplayClock final : public Clock {
 public:
  double Now() const override;
  void At(std::uint32_t ticks) { ticks_ = ticks; }
  void PassDeadline() { past_ = true; }

 private:
  std::uint32_t ticks_ = 0;
  bool past_ = false;
};

class ReplayDriver {
 public:
  // `form` has been created; `clock` and `dice` are the ones it was given.
  ReplayDriver(TFrm_Main& form, ReplayClock& clock, DigitDice& dice, const Replay& replay);

  // Puts the window into the recorded game, as the mode page's Rotate did.
  void Start();
  // Applies the inputs that came before the next tick and runs it; false,
  // with nothing run, once the recorded game is over: all its ticks run and
  // all its inputs applied.
  bool Step();

  std::uint32_t Ticks() const { return ticks_; }
  // The first tick after which the field was not as recorded.
  std::optional<std::uint32_t> Desync() const { return desync_; }

 private:
  void Apply(const ReplayRecord& record);

  TFrm_Main& form_;
  ReplayClock& clock_;
  DigitDice& dice_;
  const Replay& replay_;
  ReplayCursor cursor_;
  std::uint32_t ticks_ = 0;
  std::optional<std::uint32_t> desync_;
};

struct ReplayVerdict {
  ReplayResult reproduced;
  std::uint32_t field = 0;  // the fingerprint of the field it ended with
  // Where the game first went otherwise than recorded; nullopt when it
  // played to the recorded result.
  std::optional<std::uint32_t> desyncTick;
};

// Plays the replay off screen, at full speed, drawing nothing.
ReplayVerdict VerifyReplay(const Replay& replay);

}  // namespace veldran
