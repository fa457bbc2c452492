// The window's side of its own menus: the ways into the help and settings
// screens, each setting changed at once, and the pause menu's choices.
#include <memory>

#include "help_screen.h"
#include "main_form.h"
#include "pause_screen.h"
#include "replay_recorder.h"
#include "settings_screen.h"

namespace veldran {

void TFrm_Main::OpenHelp() {
  OpenScreen(std::make_unique<HelpScreen>(*this));
}

// From a paused game the settings go back to the pause menu, on its
// Settings row, with the game drawn anew under it.
void TFrm_Main::OpenSettings() {
  if (Paused) {
    OpenScreen(std::make_unique<SettingsScreen>(*this, true), [this] {
      ShowGameUnder();
      OpenPauseMenu(PauseScreen::Settings);
    });
  } else {
    OpenScreen(std::make_unique<SettingsScreen>(*this, false));
  }
}

void TFrm_Main::OpenKeyConfig() {
  DropScreen();
  KeysBeforeCapture = {KeyLeft, KeyDown, KeyRight, KeyRotate, KeyDown2};
  FMode = TScreenMode::smKeyConfig;
  SubState = 0;
  SubFlag = 0;
  RefleshImage();
}

void TFrm_Main::OpenPauseMenu(int row) {
  auto menu = std::make_unique<PauseScreen>(*this, row);
  const PauseScreen* shown = menu.get();
  OpenScreen(std::move(menu), [this, shown] {
    switch (shown->Chosen()) {
      case PauseScreen::Resume:
        ResumeGame();
        break;
      case PauseScreen::Restart:
        RestartGame();
        break;
      case PauseScreen::Settings:
        OpenSettings();
        break;
      case PauseScreen::QuitToTitle:
        QuitToTitle();
        break;
    }
  });
}

void TFrm_Main::ShowGameUnder() {
  if (!Drawing()) {
    return;
  }
  Canvas& c = BackBuffer->canvas;
  DrawPlayHeading(c);
  if (boardShown_) {
    DrawBoard(c);
  }
  DrawTexts(c);
}

// The game ends where it stands: its replay kept unfinished, as a closed
// window's is, and its score counting for nothing.
void TFrm_Main::EndPausedGame() {
  FinishRecording();
  DropScreen();
  Paused = false;
  GameClock.Resume();
  HeldKeys = Action::None;
  PzlField.Create(kBoardCols, kBoardRows);
}

// The new game's heading shows with the next tick, as a game started from
// the title does.
void TFrm_Main::RestartGame() {
  const bool tenMinutes = FMode == TScreenMode::smTenMinutes;
  EndPausedGame();
  SubFlag = tenMinutes ? 1 : 0;
  StartGame();
}

void TFrm_Main::QuitToTitle() {
  EndPausedGame();
  FMode = TScreenMode::smTitle;
  SubState = 0;
  SubFlag = 0;
  RefleshImage();
}

void TFrm_Main::ChooseLanguage(std::string_view code) {
  TextLanguage = code;
  Chosen.language = code;
}

void TFrm_Main::ChooseMuted(bool muted) {
  if (muted != Sound.Muted) {
    ToggleMute();
  }
}

void TFrm_Main::ChooseVolume(int volume) {
  Sound.Volume = volume;
  Chosen.volume = volume;
  sounds_.SetVolume(volume);
}

void TFrm_Main::ChooseScale(ScaleRequest scale) {
  Shown.scale = scale;
  Chosen.scale = scale;
  displayChange_.scale = scale;
}

void TFrm_Main::ChooseFullscreen(bool fullscreen) {
  Shown.fullscreen = fullscreen;
  FullscreenChosen = fullscreen;
  displayChange_.fullscreen = fullscreen;
}

void TFrm_Main::ChoosePauseOnFocusLoss(bool on) {
  PauseOnFocusLoss = on;
  Chosen.pauseOnFocusLoss = on;
}

}  // namespace veldran
