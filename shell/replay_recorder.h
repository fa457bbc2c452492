// Writes down a game as it is played: what the window does with each input
// the game could be changed by, stamped with the ticks run so far.
#pragma once

#include <cstdint>
#include <optional>

#include "digit_dice.h"
#include "pzl_field.h"
#include "replay.h"

namespace veldran {

// A press as the replay records it: `action` is the held bit of the action
// pressed, or held::kNone for a key of no action.
ReplayInput RecordedPress(std::uint8_t action);
// The action a recorded press stands for; nullopt for an input that is no
// press.
std::optional<std::uint8_t> PressedAction(ReplayInput input);

class ReplayRecorder {
 public:
  // `dice` deals the games recorded; its state at a game's start is that
  // game's seed.
  explicit ReplayRecorder(const DigitDice& dice) : dice_(dice) {}

  // A game starts, before its first tick.
  void Begin(ReplayMode mode);
  bool Recording() const { return recording_; }

  // An input that came after the ticks run so far; nothing while no game is
  // being recorded.
  void Note(ReplayInput input);
  // The game saw its deadline pass (noted once).
  void NoteDeadline();
  bool DeadlineNoted() const { return deadlineNoted_; }
  // One tick of the game has run; every so often the field's fingerprint.
  void Ticked(const TPzlField& field);

  // The game is over, or its window closes: the replay, and no more
  // recording until the next Begin.
  Replay Finish(const TPzlField& field);

 private:
  const DigitDice& dice_;
  bool recording_ = false;
  bool deadlineNoted_ = false;
  std::uint32_t ticks_ = 0;
  Replay replay_;
};

}  // namespace veldran
