// Writes down a game as it is played: each input the game could be changed
// by, stamped with the ticks run so far, and the field's fingerprint every so
// often.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "digit_dice.h"
#include "pzl_field.h"
#include "replay.h"

namespace veldran {

class ReplayRecorder {
 public:
  // `dice` deals the games recorded; its state at a game's start is that
  // game's seed. `gameVersion` is the version of the game that plays them.
  ReplayRecorder(const DigitDice& dice, std::string_view gameVersion)
      : dice_(dice), gameVersion_(gameVersion) {}

  // A game starts, before its first tick, with what it began with.
  void Begin(ReplayMode mode, const ReplayStart& start = {});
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
  std::string gameVersion_;
  bool recording_ = false;
  bool deadlineNoted_ = false;
  std::uint32_t ticks_ = 0;
  Replay replay_;
};

}  // namespace veldran
