// Window creation, the five actions and the timer: the screen flow of the game.
#include "main_form.h"

#include "replay_recorder.h"

namespace veldran {

// Nothing is loaded or drawn here; that waits for FormCreate. The window keeps references to the
// desktop's parts, so those parts must outlive it.
TFrm_Main::TFrm_Main(Desktop desktop, const Clock& clock, RandomSource& random, WindowRole role,
                     LanguageSources languages)
    : GameClock(clock),
      PzlField(GameClock, random),
      role_(role),
      languages_(languages),
      files_(desktop.files),
      pictures_(desktop.pictures),
      messages_(desktop.messages),
      sounds_(desktop.sounds) {}

void TFrm_Main::FormCreate() {
  AppDir = files_.ProgramDir();
  LoadTileSheet();
  CreateBackBuffer();
  FMode = TScreenMode::smTitle;
  SubState = 0;
  SubFlag = 0;
  PzlField.Create(kBoardCols, kBoardRows);
  // Read before the first frame, whose texts need the language chosen from the settings.
  ReadSettings();
  HeldKeys = Action::None;
  RefleshImage();
}

void TFrm_Main::LoadTileSheet() {
  const std::string path = files_.TileSheetPath();
  try {
    TileSheet = pictures_.LoadBitmap(path);
    CheckTileSheet(*TileSheet, path);
  } catch (const std::exception& e) {
    // Whatever standard exception the loading or the check throws leaves as a StartupError with
    // the same message.
    throw StartupError(e.what());
  }
}

void TFrm_Main::CreateBackBuffer() {
  BackBuffer.emplace(kScreenWidth, kScreenHeight);
  Canvas& c = BackBuffer->canvas;
  ClearScreen(c);
  c.Font = &pictures_.Font();
}

void TFrm_Main::Btn_LeftClick() {
  // Only the instructions page opens the about screen; on the mode page Left does nothing.
  if (FMode == TScreenMode::smTitle && SubState == 0) {
    FMode = TScreenMode::smAbout;
    RefleshImage();
  } else if (IsPlayMode(FMode) && PzlField.MoveBlock(dLeft)) {
    RefleshImage();
  }
}

void TFrm_Main::Btn_RightClick() {
  if (IsPlayMode(FMode) && PzlField.MoveBlock(dRight)) {
    RefleshImage();
  }
}

void TFrm_Main::Btn_DownClick() {
  if (FMode == TScreenMode::smTitle) {
    if (SubState == 0) {
      // CancelKeyCapture restores by these positions: Rotate is fourth and Down2 fifth, the
      // reverse of the order CaptureKey asks for them. SubState is already 0 here, so the capture
      // starts at its first step.
      KeysBeforeCapture = {KeyLeft, KeyDown, KeyRight, KeyRotate, KeyDown2};
      FMode = TScreenMode::smKeyConfig;
    } else {
      SubFlag = SubFlag == 0 ? 1 : 0;
    }
    RefleshImage();
  } else if (IsPlayMode(FMode) && PzlField.MoveBlock(dDown)) {
    RefleshImage();
  }
}

void TFrm_Main::Btn_Down2Click() {
  if (IsPlayMode(FMode) && PzlField.MoveBlock(dDrop)) {
    RefleshImage();
  }
}

void TFrm_Main::Btn_RotateClick() {
  switch (FMode) {
    case TScreenMode::smTitle:
      if (SubState == 0) {
        SubState = 1;
        RefleshImage();
      } else {
        StartGame();
      }
      break;
    case TScreenMode::smEndless:
    case TScreenMode::smTenMinutes:
      PzlField.RotateBlock();
      RefleshImage();
      break;
    case TScreenMode::smAbout:
      FMode = TScreenMode::smTitle;
      RefleshImage();
      break;
    // The keyboard's keys do not get this far in this mode: FormKeyDown hands them to CaptureKey.
    case TScreenMode::smKeyConfig:
      break;
  }
}

// The heading is drawn once here and nothing in the game covers it; the frame
// is not handed over, so the window keeps the mode page until the next tick.
void TFrm_Main::StartGame() {
  // SubFlag still holds the mode chosen on the title, so it is read here and below before being
  // cleared.
  if (ReplayRecorder* recorder = role_.Recorder()) {
    recorder->Begin(SubFlag == 0 ? ReplayMode::Endless : ReplayMode::TenMinutes);
  }
  PzlField.FWait = kStartWait;
  if (SubFlag == 0) {
    PzlField.SetTimeLimit(0);
    FMode = TScreenMode::smEndless;
  } else {
    PzlField.SetTimeLimit(kTenMinutesSeconds);
    FMode = TScreenMode::smTenMinutes;
  }
  if (Drawing()) {
    DrawPlayHeading(BackBuffer->canvas);
  }
  PzlField.FGameOver = false;
  // In play SubState counts the ticks after the game's end; left at the mode page's 1, it would
  // shorten that wait by a tick.
  SubState = 0;
  SubFlag = 0;
  boardShown_ = false;
}

void TFrm_Main::Tmr_TimerTimer() {
  if (!IsPlayMode(FMode)) {
    return;
  }
  const SoundWatch heard(*this);
  if (PzlField.Advance()) {
    RefleshImage();
  } else {
    RefleshText();
  }
  if (PzlField.FGameOver) {
    EndGameCountdown();
  }
  // Asked again because the countdown may just have returned to the title, where a held Left or
  // Down would open another screen.
  if (IsPlayMode(FMode)) {
    AutoRepeat();
  }
}

void TFrm_Main::EndGameCountdown() {
  // With kGameOverTicks at 30, thirty calls raise SubState from 0 to 30 and the 31st goes on to
  // the title.
  if (SubState < kGameOverTicks) {
    ++SubState;
    return;
  }
  SubState = 0;
  // Must come before the field is created anew and FMode changes, since it reads the score and the
  // mode; under smTitle an endless score would count as a ten-minute one.
  UpdateHighScore();
  PzlField.Create(kBoardCols, kBoardRows);
  FMode = TScreenMode::smTitle;
  RefleshImage();
}

void TFrm_Main::UpdateHighScore() {
  const std::size_t mode = FMode == TScreenMode::smEndless ? 0 : 1;
  std::int32_t& best = mode == 0 ? HighScore : HighScore2;
  if (PzlField.FScore > best) {
    best = PzlField.FScore;
    // The value now comes from a game, so an unreadable entry in the settings file no longer keeps
    // it from being written.
    HighScoreKnown[mode] = true;
  }
}

}  // namespace veldran
