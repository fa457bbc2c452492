// Plays a recorded game through the window's own code: the same handlers the
// inputs reached when it was played, the same ticks, the same dice, and a
// clock that tells the time by the ticks.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "digit_dice.h"
#include "engine_ports.h"
#include "main_form.h"
#include "replay.h"
#include "replay_cursor.h"
#include "replay_proof.h"

namespace veldran {

// The game's time in a replay: each tick one tick period on, the ten-minute deadline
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

struct ReplayVerdict {
  ReplayResult reproduced;
  std::uint32_t field = 0;  // the fingerprint of the field it ended with
  // Where the game first went otherwise than recorded; nullopt when it
  // played to the recorded result.
  std::optional<std::uint32_t> desyncTick;
};

enum class ReplayStep {
  Ran,   // a tick ran, after the inputs before it
  Busy,  // inputs were applied, more are due before the tick: call again
  Over,  // the recorded game is over: nothing was run
};

class ReplayDriver {
 public:
  // `form` has been created; `clock` and `dice` are the ones it was given.
  ReplayDriver(TFrm_Main& form, ReplayClock& clock, DigitDice& dice, const Replay& replay);

  // Puts the window into the recorded game, as the mode page's Rotate did.
  void Start();
  // Applies the inputs that came before the next tick, at most `budget` of
  // them (taking what it applies off it), and once all are applied runs the
  // tick. Over once all the recorded ticks have run, or once the game has
  // ended, whatever the file claims: the window would go back to the title
  // from there, which is no part of the recorded game. The field's check
  // after the tick that ended the game is taken before.
  ReplayStep Step(std::size_t& budget);

  std::uint32_t Ticks() const { return ticks_; }
  // What the game played to so far, and whether that is what was recorded:
  // the fingerprints on the way, the result, and every input applied.
  ReplayVerdict Verdict() const;

 private:
  void Apply(const ReplayRecord& record);

  TFrm_Main& form_;
  ReplayClock& clock_;
  DigitDice& dice_;
  const Replay& replay_;
  ReplayCursor cursor_;
  std::uint32_t ticks_ = 0;
  bool applying_ = false;  // some of the inputs before the next tick are applied
  ReplayProof proof_;
};

// Plays the replay off screen, at full speed, drawing nothing.
ReplayVerdict VerifyReplay(const Replay& replay);
// The same, noting each tick after which a new piece had entered the board.
std::vector<std::uint32_t> PieceEntryTicks(const Replay& replay);

}  // namespace veldran
