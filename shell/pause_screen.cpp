// The pause menu laid over a running game.
#include "pause_screen.h"

#include "bitmap.h"
#include "board_geometry.h"
#include "catalogue.h"
#include "main_form.h"

namespace veldran {
namespace {

// Covers the board with the pause menu and turns keys and pad input into a choice of row. Both
// kinds of input end in the same two steps: Move shifts the marked row and asks for a redraw, Take
// stores that row and leaves. Chosen then gives the stored row. Leaving by a pause key or Start
// skips Take, so the answer stays Resume.
struct PauseRow {
  int x;
  int y;
  int size;
  const char* text;
};

// Over the board while a game is paused, inside the board's rectangle.
constexpr PauseRow kPauseText = {114, 120, 16, N_("ポーズ中")};
constexpr PauseRow kPauseHint = {127, 280, 10, N_("Escで再開")};
constexpr int kMenuX = 122;
constexpr int kCursorX = 106;
constexpr int kMenuTop = 165;
constexpr int kMenuStep = 22;
// In the order of PauseScreen::Row, because Take casts the marked index straight to a Row: a row
// moved here must move there too.
constexpr const char* kMenu[PauseScreen::kRows] = {
    // TRANSLATORS: the pause menu's rows, drawn over the board: keep them short.
    N_("再開"),
    N_("やり直す"),
    N_("設定"),
    N_("タイトルへ"),
};

void Write(Canvas& c, int x, int y, int size, std::string_view text) {
  c.FontSize = size;
  c.TextOut(x, y, text);
}

}  // namespace

bool IsPauseKey(std::uint16_t key) {
  return key == kVkEscape || key == kVkPause;
}

void PauseScreen::Draw(Canvas& c) const {
  const std::string_view language = form_.TextLanguage;
  c.BrushColor = kBlack;
  c.FillRect(kBoardLeft, kBoardTop, kPanelLeft, kBoardTop + kTileSize * kBoardRows);
  c.FontColor = kWhite;
  for (const PauseRow& row : {kPauseText, kPauseHint}) {
    Write(c, row.x, row.y, row.size, Translate(language, row.text));
  }
  for (int i = 0; i < kRows; ++i) {
    const int y = kMenuTop + kMenuStep * i;
    if (i == row_) {
      Write(c, kCursorX, y, 10, Translate(language, "＞"));
    }
    Write(c, kMenuX, y, 10, Translate(language, kMenu[i]));
  }
}

ScreenStep PauseScreen::Move(int by) {
  // Adding kRows keeps the remainder from going negative: up from row 0 gives (0 - 1 + 4) % 4 = 3,
  // the last row.
  row_ = (row_ + by + kRows) % kRows;
  return ScreenStep::Redraw;
}

ScreenStep PauseScreen::Take() {
  chosen_ = static_cast<Row>(row_);
  return ScreenStep::Leave;
}

ScreenStep PauseScreen::KeyPressed(std::uint16_t key, bool repeat) {
  if (IsPauseKey(key)) {
    // Repeats are ignored so that a pause key still held down from opening the menu does not close
    // it again.
    return repeat ? ScreenStep::Unchanged : ScreenStep::Leave;
  }
  if (key == kVkUp) {
    return Move(-1);
  }
  if (key == kVkDown) {
    return Move(1);
  }
  if (key == kVkReturn && !repeat) {
    return Take();
  }
  return ScreenStep::Unchanged;
}

ScreenStep PauseScreen::PadPressed(PadInput input) {
  switch (input) {
    case PadInput::Start:
      return ScreenStep::Leave;
    case PadInput::Drop:
      return Move(-1);
    case PadInput::Down:
      return Move(1);
    case PadInput::Rotate:
      return Take();
    default:
      return ScreenStep::Unchanged;
  }
}

}  // namespace veldran
