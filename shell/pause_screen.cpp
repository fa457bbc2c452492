// The pause laid over a running game.
#include "pause_screen.h"

#include "bitmap.h"
#include "board_geometry.h"
#include "catalogue.h"
#include "main_form.h"

namespace veldran {
namespace {

struct PauseRow {
  int x;
  int y;
  int size;
  const char* text;
};

// Over the board while a game is paused, inside the board's rectangle.
constexpr PauseRow kPauseText = {114, 190, 16, N_("ポーズ中")};
constexpr PauseRow kPauseHint = {127, 220, 10, N_("Escで再開")};

}  // namespace

bool IsPauseKey(std::uint16_t key) {
  return key == kVkEscape || key == kVkPause;
}

void PauseScreen::Draw(Canvas& c) const {
  c.BrushColor = kBlack;
  c.FillRect(kBoardLeft, kBoardTop, kPanelLeft, kBoardTop + kTileSize * kBoardRows);
  c.FontColor = kWhite;
  for (const PauseRow& row : {kPauseText, kPauseHint}) {
    c.FontSize = row.size;
    c.TextOut(row.x, row.y, Translate(language_, row.text));
  }
}

ScreenStep PauseScreen::KeyPressed(std::uint16_t key, bool repeat) {
  return IsPauseKey(key) && !repeat ? ScreenStep::Leave : ScreenStep::Unchanged;
}

ScreenStep PauseScreen::PadPressed(PadInput input) {
  return input == PadInput::Start ? ScreenStep::Leave : ScreenStep::Unchanged;
}

}  // namespace veldran
