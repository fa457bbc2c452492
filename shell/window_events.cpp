// The window's entry points: what the desktop calls through the seam (the
// ticks, the keys, the pad, the focus lost, a stop), the pause, and the
// routing of all of them to the game's own screen when one is on show.
#include <utility>

#include "main_form.h"
#include "pause_screen.h"
#include "tick_schedule.h"

namespace veldran {
namespace {

Action ActionOf(PadInput input) {
  switch (input) {
    case PadInput::Left:
      return Action::Left;
    case PadInput::Right:
      return Action::Right;
    case PadInput::Down:
      return Action::Down;
    case PadInput::Drop:
      return Action::Down2;
    case PadInput::Rotate:
      return Action::Rotate;
    case PadInput::Start:
    case PadInput::Other:
    case PadInput::Help:
    case PadInput::Settings:
    case PadInput::Records:
      break;
  }
  return Action::None;
}

}  // namespace

void TFrm_Main::PauseGame() {
  Record(ReplayInput::Pause);
  Paused = true;
  IgnoreKeyRepeats = true;
  LetGoOfAllKeys();
  GameClock.Pause();
  OpenPauseMenu();
}

void TFrm_Main::ResumeGame() {
  Record(ReplayInput::Resume);
  Paused = false;
  DropScreen();
  GameClock.Resume();
  RefleshImage();
}

// The screen is drawn over what the window shows: the whole picture for a
// screen of its own, a part for one laid over a game.
void TFrm_Main::OpenScreen(std::unique_ptr<OwnScreen> screen, std::function<void()> back) {
  DropScreen();
  screen_ = std::move(screen);
  back_ = std::move(back);
  ShowOwnScreen();
}

void TFrm_Main::DropScreen() {
  if (screen_) {
    retired_ = std::move(screen_);
  }
  back_ = nullptr;
}

void TFrm_Main::CloseScreen() {
  std::function<void()> back = std::exchange(back_, nullptr);
  DropScreen();
  if (back) {
    back();
  } else {
    RefleshImage();
  }
}

void TFrm_Main::ShowOwnScreen() {
  if (screen_ && Drawing()) {
    screen_->Draw(BackBuffer->canvas);
    HandOver();
  }
}

void TFrm_Main::Follow(ScreenStep step) {
  switch (step) {
    case ScreenStep::Unchanged:
      break;
    case ScreenStep::Redraw:
      ShowOwnScreen();
      break;
    case ScreenStep::Leave:
      CloseScreen();
      break;
  }
}

// A tick that comes while a screen of our own is shown (the pause among them)
// runs no game: the platform stops ticking then, but the rule is the
// window's. The screen has the tick instead if it asks for ticks. Ticks see the clock as it was
// when each fell due, so the deadline falls on the same tick however late
// they run; and as the ones slept through show nothing new, only the last of
// a batch is drawn.
void TFrm_Main::Tick(std::uint32_t due, std::uint32_t lateMs) {
  constexpr double kMsDays = 0.001 / kSecondsPerDay;
  constexpr auto kTickMs = static_cast<std::uint32_t>(TickSchedule::kPeriodMs);
  for (std::uint32_t later = due; later-- > 0;) {
    const FrozenTime then(GameClock, (lateMs + later * kTickMs) * kMsDays);
    quietTick_ = later > 0;
    RecordDeadline();
    if (screen_) {
      if (screen_->WantsTicks()) {
        Follow(screen_->Tick());
      }
    } else {
      Tmr_TimerTimer();
      RecordTick();
    }
  }
  quietTick_ = false;
  if (textOwed_) {
    RefleshText();
  }
}

// A screen of our own on show takes every key (but M's mute). Escape and
// Pause mean pause only where pausing means something: in a running game and
// on its pause. Everywhere else they reach the key handler
// as any other key, as they always did, except on the key configuration,
// where Escape leaves and neither of them (nor the full-screen key) can be
// given to an action.
void TFrm_Main::KeyPressed(std::uint16_t key, bool repeat) {
  const FrozenTime now(GameClock);
  RecordDeadline();
  if (repeat && IgnoreKeyRepeats) {
    return;
  }
  if (!repeat) {
    IgnoreKeyRepeats = false;
  }
  // The mute goes beside whatever else the key does; it is no action's.
  const bool muted = !repeat && FMode != TScreenMode::smKeyConfig && IsMuteKey(key);
  if (muted) {
    ToggleMute();
  }
  if (screen_) {
    // M is the window's; the settings show the sound's state at once.
    if (muted) {
      screen_->MuteChanged(Sound.Muted);
      Follow(ScreenStep::Redraw);
    } else {
      Follow(screen_->KeyPressed(key, repeat));
    }
    return;
  }
  if (IsPauseKey(key) && GameRunning()) {
    if (!repeat) {
      PauseGame();
    }
    return;
  }
  if (FMode == TScreenMode::smTitle && !repeat && OnTitle(key)) {
    return;
  }
  if (FMode == TScreenMode::smKeyConfig && (IsPauseKey(key) || key == kVkF11)) {
    if (key == kVkEscape && !repeat) {
      CancelKeyCapture();
    }
    return;
  }
  FormKeyDown(key);
}

// The title's own keys, unless an action has the key: F1 help, F3 the
// settings, and Escape from the mode page back to the first page (on which
// it does nothing). True when the key was one of them.
bool TFrm_Main::OnTitle(std::uint16_t key) {
  if (IsActionKey(key)) {
    return false;
  }
  switch (key) {
    case kVkF1:
      OpenHelp();
      return true;
    case kVkF2:
      OpenRecords();
      return true;
    case kVkF3:
      OpenSettings();
      return true;
    case kVkEscape:
      if (SubState == 1) {
        const SoundWatch heard(*this);
        SubState = 0;
        SubFlag = 0;
        RefleshImage();
      }
      return true;
    default:
      return false;
  }
}

void TFrm_Main::FocusLost() {
  AppDeactivate();
  if (PauseOnFocusLoss && GameRunning() && !Paused) {
    PauseGame();
  }
}

// A stop is a pause the game could not see coming: the pause begins at the
// last event before it, and the ten-minute clock loses nothing of the stop.
void TFrm_Main::Continued() {
  if (GameRunning() && !Paused) {
    GameClock.PauseAsOfLastEvent();
    PauseGame();
  }
}

// The pad plays by the rules of the keys: its buttons are the five actions'
// keys, held and repeated as they are. On the key configuration, which takes
// keyboard keys, any button leaves as Escape does.
void TFrm_Main::PadPressed(PadInput input) {
  const FrozenTime now(GameClock);
  RecordDeadline();
  if (screen_) {
    Follow(screen_->PadPressed(input));
    return;
  }
  if (FMode == TScreenMode::smKeyConfig) {
    CancelKeyCapture();
    return;
  }
  if (FMode == TScreenMode::smTitle && input == PadInput::Records) {
    OpenRecords();
    return;
  }
  if (FMode == TScreenMode::smTitle && input == PadInput::Help) {
    OpenHelp();
    return;
  }
  if (FMode == TScreenMode::smTitle && input == PadInput::Settings) {
    OpenSettings();
    return;
  }
  if (input == PadInput::Start) {
    if (GameRunning()) {
      PauseGame();
    }
    return;
  }
  ActionDown(ActionOf(input));
}

void TFrm_Main::PadReleased(PadInput input) {
  ActionUp(ActionOf(input));
}

void TFrm_Main::PadLost() {
  if (GameRunning() && !Paused) {
    PauseGame();
  }
}

}  // namespace veldran
