// Pictures of every screen for the docs, drawn by the window code itself with
// the real face and tile sheet, entirely off screen: no display is needed. The
// clock stands still unless moved and the digits are dealt from a script, so
// every run draws the same pictures.
//
// Usage: screenshots OUTPUT_DIR [ASSETS_DIR]
// Writes one BMP per screen into OUTPUT_DIR; ASSETS_DIR (the folder holding
// block.bmp) defaults to the source tree's assets/.
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "bmp_writer.h"
#include "main_form.h"
#include "sdl_bitmap_io.h"
#include "ttf_text.h"

namespace veldran {
namespace {

class ShotPlatform : public ShellPlatform {
 public:
  explicit ShotPlatform(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

  InstanceGuard TakeInstanceGuard(std::string_view) override { return {GuardOutcome::Taken, {}}; }
  void ReleaseInstanceGuard() override {}
  std::string ProgramDir() override { return assetsDir_; }
  std::string TileSheetPath() override { return assetsDir_ + kTileSheetName; }
  std::string SettingsPath() override { return "(no settings file)"; }
  bool FileExists(const std::string&) override { return true; }
  Bitmap LoadBitmap(const std::string& path) override { return LoadBmpFile(path); }
  // Every picture shows the default keys and high scores.
  std::optional<std::string> ReadSettingsText() override { return std::nullopt; }
  void WriteSettingsText(std::string_view) override {}
  int RunWindow(GameWindow&) override { return 0; }
  TextRasterizer& Font() override { return font_; }
  void ShowPicture(const Bitmap& picture) override { shown_ = picture; }
  const Bitmap& Shown() const { return shown_; }
  // The window only talks to the player about a damaged settings file, which
  // a picture run has no business meeting.
  void ShowMessage(std::string_view text) override {
    throw std::runtime_error("the window wanted to say: " + std::string(text));
  }

 private:
  std::string assetsDir_;
  TtfTextRasterizer font_;
  Bitmap shown_;
};

class StillClock : public Clock {
 public:
  double Now() const override { return now; }
  void AdvanceSeconds(double seconds) { now += seconds / 86400.0; }
  double now = 45'000.0;
};

// Deals the digits it is given, then a fixed pseudo-random run of them.
class ScriptedDigits : public RandomSource {
 public:
  std::uint8_t DrawDigitIndex() override {
    if (!script_.empty()) {
      const std::uint8_t next = script_.front();
      script_.pop_front();
      return next;
    }
    return static_cast<std::uint8_t>(Next() % 10);
  }

  // One piece, bottom digit first, as the digits it shows.
  void Deal(std::initializer_list<int> digits) {
    for (const int digit : digits) {
      script_.push_back(IndexOf(digit));
    }
  }

  std::uint32_t Next() {
    state_ = state_ * 1'103'515'245u + 12'345u;
    return (state_ >> 16) & 0x7FFF;
  }

 private:
  static std::uint8_t IndexOf(int digit) {
    for (std::size_t i = 0; i < DigitTable.size(); ++i) {
      if (DigitTable[i] == digit) {
        return static_cast<std::uint8_t>(i);
      }
    }
    throw std::invalid_argument("no piece ever carries a " + std::to_string(digit));
  }

  std::deque<std::uint8_t> script_;
  std::uint32_t state_ = 20'020'801;
};

class Shooter {
 public:
  Shooter(std::string assetsDir, std::filesystem::path outDir)
      : platform_(std::move(assetsDir)), outDir_(std::move(outDir)) {}

  void Run() {
    form_.FormCreate();
    form_.HighScore = 12;
    form_.HighScore2 = 345;
    form_.RefleshImage();
    Shoot("title-page0");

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
  }

 private:
  // A few pieces landed, a set of three 7s just found and marked, its points
  // pending. The falling piece is put in by hand: the game brings the next
  // piece only after the set is gone, but one picture should show every kind
  // of tile.
  void TenMinuteGame() {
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
    clock_.AdvanceSeconds(137.6);
    field.FBlock.FCol = 3;
    field.FBlock.FRow = 6;
    field.FBlock.FNums = {3, 1, 2};
    field.FBlockActive = true;
    form_.RefleshImage();
    Shoot("game-ten-minutes");

    field.FBlockActive = false;
    clock_.AdvanceSeconds(600);
    TickUntil([&] { return form_.FMode == TScreenMode::smTitle; });
  }

  // Pieces go where a fixed run of numbers sends them, until the board is
  // full; the last frame, with its game-over texts, is the picture.
  void EndlessGameToTheEnd() {
    form_.Btn_RotateClick();
    form_.Btn_RotateClick();
    Expect(form_.FMode == TScreenMode::smEndless, "the endless game did not start");
    while (!form_.PzlField.FGameOver) {
      if (digits_.Next() % 3 == 0) {
        form_.Btn_RotateClick();
      }
      DropInColumn(static_cast<int>(digits_.Next() % kBoardCols));
    }
    Expect(form_.PzlField.FScore > form_.HighScore,
           "the scripted endless game no longer beats the endless best; deal it anew");
    Shoot("game-over-high-score");
  }

  // Waits for the next piece, moves it to `col` and drops it.
  void DropInColumn(int col) {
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

  template <typename Done>
  void TickUntil(Done done) {
    for (int tick = 0; tick < 10'000; ++tick) {
      if (done()) {
        return;
      }
      clock_.AdvanceSeconds(0.05);
      form_.Tmr_TimerTimer();
    }
    throw std::runtime_error("the game got stuck");
  }

  void PressKey(char key) {
    std::uint16_t code = static_cast<std::uint16_t>(key);
    form_.FormKeyDown(code);
    form_.FormKeyUp();
  }

  void Shoot(const std::string& name) {
    const std::string path = (outDir_ / (name + ".bmp")).string();
    SaveBmp(platform_.Shown(), path);
    std::cout << path << "\n";
  }

  static void Expect(bool holds, const char* what) {
    if (!holds) {
      throw std::runtime_error(what);
    }
  }

  ShotPlatform platform_;
  StillClock clock_;
  ScriptedDigits digits_;
  TFrm_Main form_{platform_, clock_, digits_};
  std::filesystem::path outDir_;
};

}  // namespace
}  // namespace veldran

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: screenshots OUTPUT_DIR [ASSETS_DIR]\n";
    return 2;
  }
  std::string assets = argc == 3 ? argv[2] : VELDRAN_SOURCE_DIR "/assets";
  if (!assets.empty() && assets.back() != '/') {
    assets += '/';
  }
  try {
    std::filesystem::create_directories(argv[1]);
    veldran::Shooter(assets, argv[1]).Run();
  } catch (const std::exception& e) {
    std::cerr << "screenshots: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
