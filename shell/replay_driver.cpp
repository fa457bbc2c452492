// Replays in the window: the clock by the ticks, the inputs in their order,
// the fingerprints checked on the way.
#include "replay_driver.h"

#include <algorithm>
#include <limits>

#include "field_fingerprint.h"
#include "replay_presses.h"

namespace veldran {
namespace {

// Plays a recorded game by feeding its inputs to the form's own handlers and running its timer
// handler once per tick. Start reseeds the dice and presses Rotate on the mode page; Step must
// then be called until it returns Over, after which Verdict compares the outcome with the recorded
// result. Clock and form share the tick count, so game time never depends on real time.
constexpr double kStartDay = 1.0;
constexpr double kTickSeconds = 0.05;
// Just inside and just past the ten minutes.
constexpr double kBeforeDeadline = kTenMinutesSeconds - 0.001;
constexpr double kPastDeadline = kTenMinutesSeconds + 0.001;

}  // namespace

// At tick 12000 the ticks alone give 600 seconds, yet the time stays 0.001 short of the deadline
// until PassDeadline is called; from then on it is at least 0.001 past it.
double ReplayClock::Now() const {
  double seconds = kTickSeconds * ticks_;
  seconds = past_ ? std::max(seconds, kPastDeadline) : std::min(seconds, kBeforeDeadline);
  return kStartDay + seconds / kSecondsPerDay;
}

ReplayDriver::ReplayDriver(TFrm_Main& form, ReplayClock& clock, DigitDice& dice,
                           const Replay& replay)
    : form_(form), clock_(clock), dice_(dice), replay_(replay), cursor_(replay.records) {}

// A game starts with its Rotate key (or pad button) held down, and recorded
// games are recorded from there on.
void ReplayDriver::Start() {
  dice_.Reseed(replay_.seed);
  clock_.At(0);
  form_.FMode = TScreenMode::smTitle;
  form_.SubState = 1;
  form_.SubFlag = replay_.mode == ReplayMode::TenMinutes ? 1 : 0;
  form_.HeldKeys = Action::None;
  form_.ActionDown(Action::Rotate);
}

ReplayStep ReplayDriver::Step(std::size_t& budget) {
  // Skipped while a tick's inputs are only partly applied, so a Busy step resumes with the rest of
  // them.
  if (!applying_ && form_.PzlField.FGameOver && IsPlayMode(form_.FMode)) {
    return ReplayStep::Over;
  }
  applying_ = true;
  const auto due = cursor_.DueAt(ticks_, budget);
  budget -= due.size();
  for (const ReplayRecord& record : due) {
    Apply(record);
  }
  if (cursor_.AnyDueAt(ticks_)) {
    return ReplayStep::Busy;
  }
  applying_ = false;
  // Tested after the inputs, so those recorded after the last tick are still applied.
  if (ticks_ >= replay_.result.ticks) {
    return ReplayStep::Over;
  }
  // The clock moves first, so the timer handler already reads the new tick's time.
  clock_.At(++ticks_);
  form_.Tmr_TimerTimer();
  return ReplayStep::Ran;
}

ReplayVerdict ReplayDriver::Verdict() const {
  const TPzlField& field = form_.PzlField;
  ReplayVerdict verdict;
  verdict.reproduced = {field.FGameOver, field.FScore, field.FBlockCount, ticks_};
  verdict.field = FieldFingerprint(field);
  verdict.desyncTick = desync_;
  // An earlier failed check keeps its tick. Otherwise a game ending at tick 480 against a recorded
  // 500 reports 480, as do inputs left over.
  if (!verdict.desyncTick && (!(verdict.reproduced == replay_.result) || !cursor_.Done())) {
    verdict.desyncTick = ticks_;
  }
  return verdict;
}

void ReplayDriver::Apply(const ReplayRecord& record) {
  switch (record.input) {
    case ReplayInput::NoActionKey:
    case ReplayInput::Left:
    case ReplayInput::Down:
    case ReplayInput::Right:
    case ReplayInput::Rotate:
    case ReplayInput::Down2:
      form_.ActionDown(PressedAction(record.input).value_or(Action::None));
      break;
    case ReplayInput::Release:
      form_.FormKeyUp();
      break;
    case ReplayInput::FocusLost:
      form_.AppDeactivate();
      break;
    case ReplayInput::Pause:
      form_.PauseGame();
      break;
    case ReplayInput::Resume:
      form_.ResumeGame();
      break;
    case ReplayInput::Deadline:
      clock_.PassDeadline();
      break;
    case ReplayInput::Check:
      // Only the first mismatch is kept.
      if (!desync_ && FieldFingerprint(form_.PzlField) != record.check) {
        desync_ = record.tick;
      }
      break;
  }
}

ReplayVerdict VerifyReplay(const Replay& replay) {
  NullFiles files;
  NullPictures pictures;
  NullMessages messages;
  ReplayClock clock;
  DigitDice dice(replay.seed);
  TFrm_Main form({files, pictures, messages}, clock, dice, WindowRole::Verify());
  form.FormCreate();
  ReplayDriver driver(form, clock, dice, replay);
  driver.Start();
  std::size_t budget = std::numeric_limits<std::size_t>::max();
  while (driver.Step(budget) != ReplayStep::Over) {
  }
  return driver.Verdict();
}

}  // namespace veldran
