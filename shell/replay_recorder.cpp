// The recorder's bookkeeping.
#include "replay_recorder.h"

#include <utility>

#include "shell_state.h"
#include "version.h"

namespace veldran {
namespace {

// Builds a replay in memory while a game runs. Begin resets the state and takes the seed, Note and
// Ticked append records stamped with the tick count, and Finish adds the result and hands the
// whole replay over.
constexpr std::pair<std::uint8_t, ReplayInput> kPresses[] = {
    {held::kNone, ReplayInput::NoActionKey}, {held::kLeft, ReplayInput::Left},
    {held::kDown, ReplayInput::Down},        {held::kRight, ReplayInput::Right},
    {held::kRotate, ReplayInput::Rotate},    {held::kDown2, ReplayInput::Down2},
};

}  // namespace

ReplayInput RecordedPress(std::uint8_t action) {
  for (const auto& [bit, input] : kPresses) {
    if (bit == action) {
      return input;
    }
  }
  return ReplayInput::NoActionKey;
}

std::optional<std::uint8_t> PressedAction(ReplayInput input) {
  for (const auto& [bit, recorded] : kPresses) {
    if (recorded == input) {
      return bit;
    }
  }
  return std::nullopt;
}

void ReplayRecorder::Begin(ReplayMode mode) {
  replay_ = {};
  replay_.gameVersion = std::string(kGameVersion);
  replay_.mode = mode;
  // Must be read before the game draws from the dice, or playback would start from a later state.
  replay_.seed = dice_.State();
  ticks_ = 0;
  deadlineNoted_ = false;
  recording_ = true;
}

void ReplayRecorder::Note(ReplayInput input) {
  if (recording_) {
    // The stamp counts finished ticks: an input after three ticks carries 3 and belongs before the
    // fourth.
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
  // Counted first, so a check carries the number of the tick it follows and none is made at 0.
  if (ticks_ % kReplayCheckEvery == 0) {
    replay_.records.push_back({ticks_, ReplayInput::Check, FieldFingerprint(field)});
  }
}

Replay ReplayRecorder::Finish(const TPzlField& field) {
  recording_ = false;
  replay_.result = {field.FGameOver, field.FScore, field.FBlockCount, ticks_};
  // This empties replay_; Begin must assign a fresh one before the next Finish.
  return std::move(replay_);
}

}  // namespace veldran
