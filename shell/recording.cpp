// What the window tells its replay recorder: a recorded game's inputs in the
// order the window takes them, its ticks, the deadline it saw pass, and the
// replay when the game ends or its window closes.
#include "main_form.h"

namespace veldran {

void TFrm_Main::Record(std::uint8_t action) {
  Record(RecordedPress(action));
}

void TFrm_Main::Record(ReplayInput input) {
  if (Recorder != nullptr) {
    Recorder->Note(input);
  }
}

// Called with the clock held, before the event's handling asks the rules:
// the game's time stands still for the whole event, so the rules see the
// deadline pass in exactly the event this marks.
void TFrm_Main::RecordDeadline() {
  if (Recorder != nullptr && Recorder->Recording() && GameRunning() && PzlField.FTimeLimited &&
      GameClock.Now() > PzlField.FEndTime) {
    Recorder->NoteDeadline();
  }
}

void TFrm_Main::RecordTick() {
  if (Recorder != nullptr && Recorder->Recording()) {
    Recorder->Ticked(PzlField);
    if (PzlField.FGameOver) {
      FinishRecording();
    }
  }
}

void TFrm_Main::FinishRecording() {
  if (Recorder != nullptr && Recorder->Recording()) {
    platform_.KeepReplay(Recorder->Finish(PzlField));
  }
}

}  // namespace veldran
