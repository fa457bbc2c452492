// Replays in the window: the clock by the ticks, the inputs in their order,
// the fingerprints checked on the way.
#include "replay_driver.h"

#include <algorithm>
#include <limits>

#include "field_fingerprint.h"
#include "replay_presses.h"

namespace veldran {
namespace {

constexpr double kStartDay = 1.0;
constexpr double kTickSeconds = kTickPeriodMs / 1000.0;
// Just inside and just past the ten minutes.
constexpr double kBeforeDeadline = kTenMinutesSeconds - 0.001;
constexpr double kPastDeadline = kTenMinutesSeconds + 0.001;

}  // namespace

double ReplayClock::Now() const {
  double seconds = kTickSeconds * ticks_;
  seconds = past_ ? std::max(seconds, kPastDeadline) : std::min(seconds, kBeforeDeadline);
  return kStartDay + seconds / kSecondsPerDay;
}

ReplayDriver::ReplayDriver(TFrm_Main& form, ReplayClock& clock, DigitDice& dice,
                           const Replay& replay)
    : form_(form),
      clock_(clock),
      dice_(dice),
      replay_(replay),
      cursor_(replay.records),
      proof_(replay.result) {}

// A game starts with its Rotate key (or pad button) held down, and recorded
// games are recorded from there on.
void ReplayDriver::Start() {
  dice_.Reseed(replay_.seed);
  clock_.At(0);
  form_.StartRecordedGame(replay_.mode, replay_.start);
}

ReplayStep ReplayDriver::Step(std::size_t& budget) {
  if (!applying_ && form_.PzlField.FGameOver && IsPlayMode(form_.FMode)) {
    // The recorder checks the field after every so many ticks, the one that
    // ended the game included.
    for (; budget > 0 && cursor_.CheckDueAt(ticks_); --budget) {
      Apply(cursor_.DueAt(ticks_, 1).front());
    }
    return cursor_.CheckDueAt(ticks_) ? ReplayStep::Busy : ReplayStep::Over;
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
  if (ticks_ >= replay_.result.ticks) {
    return ReplayStep::Over;
  }
  clock_.At(++ticks_);
  form_.Tmr_TimerTimer();
  return ReplayStep::Ran;
}

ReplayVerdict ReplayDriver::Verdict() const {
  const TPzlField& field = form_.PzlField;
  ReplayVerdict verdict;
  verdict.reproduced = {field.FGameOver, field.FScore, field.FBlockCount, ticks_};
  verdict.field = FieldFingerprint(field);
  verdict.desyncTick = proof_.FirstDesync(verdict.reproduced, cursor_);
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
      form_.ActionUp(PressedAction(record.released).value_or(Action::None));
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
      proof_.Checked(record, FieldFingerprint(form_.PzlField));
      break;
  }
}

namespace {

// Plays the replay off screen, `afterTick` called after each tick that ran.
template <typename AfterTick>
ReplayVerdict PlayOffScreen(const Replay& replay, AfterTick afterTick) {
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
  for (ReplayStep step; (step = driver.Step(budget)) != ReplayStep::Over;) {
    if (step == ReplayStep::Ran) {
      afterTick(form.PzlField, driver.Ticks());
    }
  }
  return driver.Verdict();
}

}  // namespace

ReplayVerdict VerifyReplay(const Replay& replay) {
  return PlayOffScreen(replay, [](const TPzlField&, std::uint32_t) {});
}

std::vector<std::uint32_t> PieceEntryTicks(const Replay& replay) {
  std::vector<std::uint32_t> entries;
  bool active = false;
  std::int32_t row = 0;
  PlayOffScreen(replay, [&](const TPzlField& field, std::uint32_t ticks) {
    // A piece that is active and higher than the one before was brought in.
    if (field.FBlockActive && (!active || field.FBlock.FRow < row)) {
      entries.push_back(ticks);
    }
    active = field.FBlockActive;
    row = field.FBlock.FRow;
  });
  return entries;
}

}  // namespace veldran
