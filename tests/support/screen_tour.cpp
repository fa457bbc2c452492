// The tour's moves, screen by screen.
#include "screen_tour.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace veldran::test {
namespace {

void Expect(bool holds, const char* what) {
  if (!holds) {
    throw std::runtime_error(what);
  }
}

}  // namespace

ScreenTour::ScreenTour(TextRasterizer& font, Bitmap tileSheet, std::string_view language)
    : form_(platform_, clock_, digits_, WindowRole::Play(), {language}) {
  platform_.font = &font;
  platform_.tileSheet = std::move(tileSheet);
}

void ScreenTour::Run(const Camera& camera) {
  camera_ = &camera;
  shot_ = 0;
  form_.FormCreate();
  form_.HighScore = 12;
  form_.HighScore2 = 345;
  form_.RefleshImage();
  Shoot("title-page0");
  RoundTheOwnScreens();

  form_.Btn_DownClick();
  Shoot("key-config");
  PressKey('A');
  PressKey('A');  // Left has it already
  Shoot("key-config-duplicate");
  for (const char key : {'S', 'D', 'W', 'J'}) {
    PressKey(key);
  }
  Expect(form_.FMode == TScreenMode::smTitle, "the key capture did not end on the title");

  form_.Btn_LeftClick();
  Shoot("about");
  form_.Btn_RotateClick();

  form_.Btn_RotateClick();
  Shoot("title-page1-endless");
  form_.Btn_DownClick();
  Shoot("title-page1-ten-minutes");

  TenMinuteGame();
  EndlessGameToTheEnd();
  ReboundKeys();
  Expect(shot_ == kTourScreens.size(), "the tour missed a screen");
  // The window only talks to the player about a damaged settings file, which
  // the tour has no business meeting.
  Expect(platform_.messages.empty(), "the window showed a message on the tour");
  camera_ = nullptr;
}

// A few pieces landed, a set of three 7s just found and marked, its points
// pending. The falling piece is put in by hand: the game brings the next piece
// only after the set is gone, but one picture should show every kind of tile.
void ScreenTour::TenMinuteGame() {
  digits_.Deal({3, 4, 1});
  digits_.Deal({2, 5, 1});
  digits_.Deal({2, 2, 4});  // 3 + 2 + 2 along the bottom row: one set
  digits_.Deal({5, 1, 2});
  digits_.Deal({1, 2, 7});
  digits_.Deal({7, 7, 7});
  form_.Btn_RotateClick();
  Expect(form_.FMode == TScreenMode::smTenMinutes, "the ten-minute game did not start");
  for (const int col : {0, 1, 2, 5, 6, 4}) {
    DropInColumn(col);
  }
  TPzlField& field = form_.PzlField;
  Expect(!field.FBlockActive && field.FPending > 0 && field.FCells[4][16].Mark != 0,
         "the last piece did not leave a marked set with points pending");
  clock_.AddSeconds(137.6);
  field.FBlock.FCol = 3;
  field.FBlock.FRow = 6;
  field.FBlock.FNums = {3, 1, 2};
  field.FBlockActive = true;
  form_.RefleshImage();
  Shoot("game-ten-minutes");
  constexpr std::uint16_t kEscape = 27;
  form_.KeyPressed(kEscape, false);
  Expect(form_.Paused, "Escape did not pause the game");
  Shoot("game-paused");
  Key(kVkDown);
  Key(kVkDown);
  Key(kVkReturn);
  Expect(form_.ScreenOnShow() != nullptr && form_.Paused, "the pause menu gave no settings");
  Shoot("settings-in-game");
  Key(kEscape);
  Key(kEscape);
  Expect(!form_.Paused, "Escape did not go back to the game through the pause menu");

  field.FBlockActive = false;
  clock_.AddSeconds(600);
  TickUntil([&] { return form_.FMode == TScreenMode::smTitle; });
}

// Pieces go where the seeded chance sends them, until the board is full; the
// last frame, with its game-over texts, is the picture.
void ScreenTour::EndlessGameToTheEnd() {
  form_.Btn_RotateClick();
  form_.Btn_RotateClick();
  Expect(form_.FMode == TScreenMode::smEndless, "the endless game did not start");
  while (!form_.PzlField.FGameOver) {
    if (chance_.Below(3) == 0) {
      form_.Btn_RotateClick();
    }
    DropInColumn(chance_.Below(kBoardCols));
  }
  Expect(form_.PzlField.FScore > form_.HighScore,
         "the endless game of the tour no longer beats the endless best; deal it anew");
  Shoot("game-over-high-score");
}

// Waits for the next piece, moves it to `col` and drops it.
void ScreenTour::DropInColumn(int col) {
  TPzlField& field = form_.PzlField;
  TickUntil([&] { return field.FBlockActive || field.FGameOver; });
  if (field.FGameOver) {
    return;
  }
  for (int moves = 0; moves < kBoardCols && field.FBlock.FCol != col; ++moves) {
    if (field.FBlock.FCol > col) {
      form_.Btn_LeftClick();
    } else {
      form_.Btn_RightClick();
    }
  }
  form_.Btn_Down2Click();
}

// Help and the settings from the title, each left by Escape.
void ScreenTour::RoundTheOwnScreens() {
  Key(kVkF1);
  Shoot("help");
  Key(kVkEscape);
  Key(kVkF3);
  Shoot("settings");
  Key(kVkDown);
  Key(kVkDown);
  Key(kVkLeft);
  Shoot("settings-volume");
  Key(kVkRight);
  Key(kVkEscape);
  Expect(form_.ScreenOnShow() == nullptr && form_.SubState == 0,
         "Escape did not go back to the title's first page");
}

// The arrows and Space for the five actions: the title names them, and the
// key configuration shows the key each has.
void ScreenTour::ReboundKeys() {
  TickUntil([&] { return form_.FMode == TScreenMode::smTitle; });
  form_.KeyLeft = kVkLeft;
  form_.KeyRight = kVkRight;
  form_.KeyDown = kVkDown;
  form_.KeyDown2 = kVkUp;
  form_.KeyRotate = kVkSpace;
  form_.RefleshImage();
  Shoot("title-page0-rebound");
  Key(kVkDown);
  Shoot("key-config-rebound");
  Key(kVkEscape);
}

void ScreenTour::Key(std::uint16_t code) {
  form_.KeyPressed(code, false);
  form_.KeyReleased();
}

void ScreenTour::TickUntil(const std::function<bool()>& done) {
  for (int tick = 0; tick < 10'000; ++tick) {
    if (done()) {
      return;
    }
    clock_.AddSeconds(0.05);
    form_.Tmr_TimerTimer();
  }
  throw std::runtime_error("the game got stuck");
}

void ScreenTour::PressKey(char key) {
  std::uint16_t code = static_cast<std::uint16_t>(key);
  form_.FormKeyDown(code);
  form_.FormKeyUp();
}

void ScreenTour::Shoot(std::string_view name) {
  Expect(shot_ < kTourScreens.size() && kTourScreens[shot_] == name,
         "the tour's screens are out of step with kTourScreens");
  ++shot_;
  (*camera_)(name, platform_.shown);
}

}  // namespace veldran::test
