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

#include "dice.h"
#include "fake_platform.h"
#include "main_form.h"
#include "manual_clock.h"
#include "sdl_bitmap_io.h"
#include "ttf_text.h"

namespace veldran {
namespace {

// The in-memory desktop of the tests, minus its copy of each picture: putting
// a picture on a display is the platform's cost, not counted here.
class HeadlessPlatform final : public test::FakePlatform {
 public:
  void ShowPicture(const Bitmap&) override {}
};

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
// must stay a function of its own under its plain name: GCC must neither
// inline nor clone it; clang knows no noipa, and noinline keeps it whole there.
#if defined(__clang__)
#define VELDRAN_MEASURED [[gnu::noinline]]
#else
#define VELDRAN_MEASURED [[gnu::noipa]]
#endif
extern "C" VELDRAN_MEASURED void veldran_measured_frames(veldran::TFrm_Main& form,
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
    // The in-memory desktop of the tests with the real face and tile sheet;
    // time stands still, so a text tick never runs into the deadline and draws
    // the same texts every time; the same digits on every run.
    veldran::TtfTextRasterizer face;
    veldran::HeadlessPlatform platform;
    platform.font = &face;
    platform.tileSheet = veldran::LoadBmpFile(assets + "block.bmp");
    const veldran::test::ManualClock clock;
    veldran::test::RepeatableRandom digits(20'020'801);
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
