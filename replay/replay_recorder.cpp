// The recorder's bookkeeping.
#include "replay_recorder.h"

#include <utility>

#include "field_fingerprint.h"

namespace veldran {

// Collects one game's records between Begin and Finish; outside that span the noting calls do
// nothing. Ticked advances the count that stamps each record. Begin must run before the game draws
// from its dice, because it stores their state as the seed.
void ReplayRecorder::Begin(ReplayMode mode, const ReplayStart& start) {
  replay_ = {};
  replay_.gameVersion = gameVersion_;
  replay_.mode = mode;
  replay_.start = start;
  replay_.seed = dice_.State();
  ticks_ = 0;
  deadlineNoted_ = false;
  recording_ = true;
}

void ReplayRecorder::Note(ReplayInput input) {
  if (recording_) {
    replay_.records.push_back({ticks_, input, 0});
  }
}

void ReplayRecorder::NoteDeadline() {
  if (recording_ && !deadlineNoted_) {
    deadlineNoted_ = true;
    Note(ReplayInput::Deadline);
  }
}

void ReplayRecorder::Ticked(const TPzlField& field) {
  if (!recording_) {
    return;
  }
  ++ticks_;
  // Tested after the increment, so the first fingerprint is stamped kReplayCheckEvery, not 0.
  if (ticks_ % kReplayCheckEvery == 0) {
    replay_.records.push_back({ticks_, ReplayInput::Check, FieldFingerprint(field)});
  }
}

Replay ReplayRecorder::Finish(const TPzlField& field) {
  recording_ = false;
  replay_.result = {field.FGameOver, field.FScore, field.FBlockCount, ticks_};
  return std::move(replay_);
}

}  // namespace veldran
