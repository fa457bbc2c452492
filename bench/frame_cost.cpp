// What one frame of the game window costs, in instructions, for callgrind: the
// real window code with the real IPAGothic rasteriser and the real tile sheet,
// off screen. A count of instructions does not move with the machine's load
// the way a time does, so a change to the drawing shows up even on a busy box.
//
// Usage:
//   valgrind --tool=callgrind --toggle-collect=veldran_measured_frames
//       frame_cost OPERATION COUNT [ASSETS_DIR]
// OPERATION is
//   text-tick    one timer tick that runs no game step, so only the texts are
//                drawn and the frame handed over
//   full-redraw  the board, the piece and the texts drawn anew and handed over
// Only veldran_measured_frames is counted: start-up, the face, the tile sheet
// and the game that leads up to the measured frames stay out. Divide the
// count by COUNT. The hand-over here is the copy into the window's own
// picture; putting it on a real display is the platform's, not counted.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "main_form.h"
#include "sdl_bitmap_io.h"
#include "ttf_text.h"

namespace veldran {
namespace {

// --- The driver's stand-ins for the desktop, the clock and chance ----------

class HeadlessPlatform : public ShellPlatform {
 public:
  explicit HeadlessPlatform(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

  InstanceGuard TakeInstanceGuard(std::string_view) override { return {GuardOutcome::Taken, {}}; }
  void ReleaseInstanceGuard() override {}
  std::string ProgramDir() override { return assetsDir_; }
  std::string TileSheetPath() override { return assetsDir_ + kTileSheetName; }
  std::string SettingsPath() override { return "(no settings file)"; }
  bool FileExists(const std::string&) override { return true; }
  Bitmap LoadBitmap(const std::string& path) override { return LoadBmpFile(path); }
  std::optional<std::string> ReadSettingsText() override { return std::nullopt; }
  void WriteSettingsText(std::string_view) override {}
  int RunWindow(GameWindow&) override { return 0; }
  TextRasterizer& Font() override { return font_; }
  void ShowPicture(const Bitmap&) override {}
  void ShowMessage(std::string_view text) override {
    throw std::runtime_error("the window wanted to say: " + std::string(text));
  }

 private:
  std::string assetsDir_;
  TtfTextRasterizer font_;
};

// Time stands still: a text tick then never runs into the ten-minute deadline
// and draws the same texts every time.
class StillClock : public Clock {
 public:
  double Now() const override { return 45'000.0; }
};

// The same digits on every run.
class FixedDigits : public RandomSource {
 public:
  std::uint8_t DrawDigitIndex() override {
    state_ = state_ * 1'103'515'245u + 12'345u;
    return static_cast<std::uint8_t>(((state_ >> 16) & 0x7FFF) % 10);
  }

 private:
  std::uint32_t state_ = 20'020'801;
};

// ----------------------------------------------------------------------------

enum class Operation { kTextTick, kFullRedraw };

void Expect(bool holds, const char* what) {
  if (!holds) {
    throw std::runtime_error(what);
  }
}

// An endless game a few pieces in: some landed across the board, the next one
// on its way down, as a player sees it most of the time.
void PlayToMidGame(TFrm_Main& form) {
  form.Btn_RotateClick();
  form.Btn_RotateClick();
  Expect(form.FMode == TScreenMode::smEndless, "the endless game did not start");
  TPzlField& field = form.PzlField;
  auto tickUntil = [&](auto done) {
    for (int tick = 0; tick < 1'000 && !done(); ++tick) {
      form.Tmr_TimerTimer();
    }
    Expect(done(), "the game got stuck");
  };
  for (const int col : {0, 2, 4, 6, 1}) {
    tickUntil([&] { return field.FBlockActive; });
    for (int moves = 0; moves < kBoardCols && field.FBlock.FCol != col; ++moves) {
      if (field.FBlock.FCol > col) {
        form.Btn_LeftClick();
      } else {
        form.Btn_RightClick();
      }
    }
    form.Btn_Down2Click();
    tickUntil([&] { return !field.FBlockActive; });
  }
  tickUntil([&] { return field.FBlockActive && field.FBlock.FRow >= 5; });
  Expect(!field.FGameOver, "the game ended before the measured frames");
}

void RunFrames(TFrm_Main& form, Operation operation, int count) {
  for (int i = 0; i < count; ++i) {
    if (operation == Operation::kTextTick) {
      // A fresh wait: this tick only counts down to the next game step.
      form.PzlField.FWaitCount = 0;
      form.Tmr_TimerTimer();
    } else {
      form.RefleshImage();
    }
  }
}

}  // namespace
}  // namespace veldran

// Callgrind counts this function and what it calls (--toggle-collect), so it
// must stay a function of its own under its plain name.
extern "C" [[gnu::noipa]] void veldran_measured_frames(veldran::TFrm_Main& form,
                                                       veldran::Operation operation, int count) {
  veldran::RunFrames(form, operation, count);
}

int main(int argc, char** argv) {
  using veldran::Operation;
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: frame_cost text-tick|full-redraw COUNT [ASSETS_DIR]\n";
    return 2;
  }
  const std::string_view name = argv[1];
  const int count = std::atoi(argv[2]);
  if ((name != "text-tick" && name != "full-redraw") || count < 1) {
    std::cerr << "frame_cost: unknown operation or bad count\n";
    return 2;
  }
  const Operation operation = name == "text-tick" ? Operation::kTextTick : Operation::kFullRedraw;
  std::string assets = argc == 4 ? argv[3] : VELDRAN_SOURCE_DIR "/assets";
  if (!assets.empty() && assets.back() != '/') {
    assets += '/';
  }
  try {
    veldran::HeadlessPlatform platform(assets);
    veldran::StillClock clock;
    veldran::FixedDigits digits;
    veldran::TFrm_Main form(platform, clock, digits);
    form.FormCreate();
    veldran::PlayToMidGame(form);
    const veldran::TBlock before = form.PzlField.FBlock;
    // Once unmeasured: the glyphs of these texts are rendered and cached the
    // first time, which a running game has long done.
    veldran::RunFrames(form, operation, 1);
    veldran_measured_frames(form, operation, count);
    const veldran::TBlock& after = form.PzlField.FBlock;
    veldran::Expect(
        after.FCol == before.FCol && after.FRow == before.FRow && veldran::IsPlayMode(form.FMode),
        "a measured frame moved the game on");
  } catch (const std::exception& e) {
    std::cerr << "frame_cost: " << e.what() << "\n";
    return 1;
  }
  std::cout << name << " x " << count << "\n";
  return 0;
}
