// What the window tells its replay recorder: a recorded game's inputs in the
// order the window takes them, its ticks, the deadline it saw pass, and the
// replay when the game ends or its window closes.
#include "main_form.h"
#include "replay_presses.h"
#include "replay_recorder.h"

namespace veldran {

void TFrm_Main::Record(Action action) {
  Record(RecordedPress(action));
}

void TFrm_Main::Record(ReplayInput input) {
  if (ReplayRecorder* recorder = role_.Recorder()) {
    recorder->Note(input);
  }
}

// Called with the clock held, before the event's handling asks the rules:
// the game's time stands still for the whole event, so the rules see the
// deadline pass in exactly the event this marks.
void TFrm_Main::RecordDeadline() {
  ReplayRecorder* recorder = role_.Recorder();
  if (recorder != nullptr && recorder->Recording() && GameRunning() && PzlField.FTimeLimited &&
      GameClock.Now() > PzlField.FEndTime) {
    recorder->NoteDeadline();
  }
}

void TFrm_Main::RecordTick() {
  ReplayRecorder* recorder = role_.Recorder();
  if (recorder != nullptr && recorder->Recording()) {
    recorder->Ticked(PzlField);
    if (PzlField.FGameOver) {
      FinishRecording();
    }
  }
}

void TFrm_Main::FinishRecording() {
  ReplayRecorder* recorder = role_.Recorder();
  if (recorder != nullptr && recorder->Recording()) {
    files_.KeepReplay(recorder->Finish(PzlField));
  }
}

}  // namespace veldran
