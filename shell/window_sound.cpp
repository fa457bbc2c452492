// The window's sounds: read off each tick and input, and the mute.
#include "window_sound.h"

#include "main_form.h"

namespace veldran {
namespace {

// Whether the sets just found include three 7s: a 7 belongs to no other set.
bool SevensMarked(const TPzlField& field) {
  for (const auto& column : field.FCells) {
    for (const TCell& cell : column) {
      if (cell.Mark != 0 && cell.Num == kSeven) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

SoundWatch::SoundWatch(TFrm_Main& form, Action action)
    : form_(form), action_(action), before_(Take(form)) {}

SoundWatch::~SoundWatch() {
  const Moment after = Take(form_);
  HearScreens(after);
  HearGame(after);
}

SoundWatch::Moment SoundWatch::Take(const TFrm_Main& form) {
  const TPzlField& field = form.PzlField;
  return {form.FMode,        form.SubState,     form.SubFlag, field.FBlockActive,
          field.FBlock.FCol, field.FBlockCount, field.FWait,  field.FGameOver};
}

// Off the play screens: every change of screen is a confirm (a game started,
// the about screen or the key configuration opened or left), every other
// move of the title's or the key configuration's cursor a cursor move.
void SoundWatch::HearScreens(const Moment& after) {
  const Moment& before = before_;
  if (IsPlayMode(before.mode)) {
    return;
  }
  if (after.mode != before.mode ||
      (after.mode == TScreenMode::smTitle && after.subState != before.subState)) {
    form_.Hear(Effect::Confirm);
  } else if ((after.mode == TScreenMode::smTitle && after.subFlag != before.subFlag) ||
             (after.mode == TScreenMode::smKeyConfig && after.subState != before.subState)) {
    form_.Hear(Effect::CursorMove);
  }
}

// In a game: the piece moved or turned, landed, sets were found (each link
// of the chain a step higher), the game got faster, or it ended.
void SoundWatch::HearGame(const Moment& after) {
  const Moment& before = before_;
  if (!IsPlayMode(before.mode) || after.mode != before.mode) {
    return;
  }
  if (after.gameOver) {
    if (!before.gameOver) {
      const bool endless = after.mode == TScreenMode::smEndless;
      const std::int32_t best = endless ? form_.HighScore : form_.HighScore2;
      form_.Hear(form_.PzlField.FScore > best ? Effect::HighScore : Effect::GameOver);
    }
    return;
  }
  if (before.pieceActive && after.pieceActive) {
    if (after.pieceCol != before.pieceCol) {
      form_.Hear(Effect::Move);
    }
    if (action_ == Action::Rotate) {
      form_.Hear(Effect::Rotate);
    }
  }
  if (before.pieceActive && !after.pieceActive) {
    form_.Sound.ChainLinks = 0;
    form_.Hear(action_ == Action::Down2 ? Effect::HardLanding : Effect::SoftLanding);
  }
  if (after.blockCount > before.blockCount) {
    ++form_.Sound.ChainLinks;
    form_.Hear(SevensMarked(form_.PzlField) ? Effect::Sevens : Effect::Erase,
               form_.Sound.ChainLinks);
  }
  if (after.wait < before.wait) {
    form_.Hear(Effect::SpeedUp);
  }
}

void TFrm_Main::Hear(Effect effect, int link) {
  if (!Sound.Muted && Sound.Volume > 0) {
    sounds_.Play(effect, link);
  }
}

bool TFrm_Main::IsMuteKey(std::uint16_t key) const {
  return key == kVkMute && !IsActionKey(key);
}

bool TFrm_Main::IsActionKey(std::uint16_t key) const {
  return key == KeyLeft || key == KeyDown || key == KeyRight || key == KeyRotate || key == KeyDown2;
}

// Unmuting clicks, so that the player hears the sound is back.
void TFrm_Main::ToggleMute() {
  Sound.Muted = !Sound.Muted;
  Sound.MuteChosen = Sound.Muted;
  if (Sound.Muted) {
    sounds_.Silence();
  } else {
    Hear(Effect::CursorMove);
  }
}

}  // namespace veldran
