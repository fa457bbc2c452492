// The play screen's board: tiles, the limit line and the falling piece.
#include "board_geometry.h"
#include "main_form.h"

namespace veldran {

// Paints the board from the field's state: every cell, then the limit line, then the falling
// piece, each over the one before, and last the text. Outside play mode only the text is drawn.
// DrawBlock drops cells off the field, so its callers need not clip.
void TFrm_Main::DrawBlock(int Col, int Row, int Tile) {
  if (Col < 0 || Col >= PzlField.FCols || Row < 0 || Row >= PzlField.FRows) {
    return;
  }
  Canvas& c = BackBuffer->canvas;
  c.Mode = PzlField.Cell(Col, Row).Mark != 0 ? CopyMode::Inverted : CopyMode::Plain;
  c.CopyRect(kBoardLeft + kTileSize * Col, kBoardTop + kTileSize * Row, *TileSheet,
             kTileSize * Tile, 0, kTileSize, kTileSize);
}

void TFrm_Main::RefleshImage() {
  if (!Drawing()) {
    return;
  }
  if (!IsPlayMode(FMode)) {
    RefleshText();
    return;
  }
  for (int col = 0; col < kBoardCols; ++col) {
    for (int row = 0; row < kBoardRows; ++row) {
      DrawBlock(col, row, PzlField.GetNum(col, row));
    }
  }

  Canvas& c = BackBuffer->canvas;
  c.PenColor = kRed;
  c.PenWidth = kLimitLineWidth;
  const int limitY = kBoardTop + kTileSize * PzlField.FLimitRows;
  c.Line(kBoardLeft, limitY, kLimitLineRight, limitY);

  if (PzlField.FBlockActive) {
    const std::uint16_t pos = PzlField.GetBlockPos();
    // Each byte is signed: 0xFF is -1, not 255.
    const int col = static_cast<std::int8_t>(pos & 0xFF);
    const int row = static_cast<std::int8_t>(pos >> 8);
    for (int i = 0; i < kPieceDigits; ++i) {
      // The piece extends upwards from its position; at row 0 its second digit falls on row -1 and
      // is skipped.
      DrawBlock(col, row - i, PzlField.GetBlockNum(static_cast<std::uint8_t>(i)));
    }
  }
  RefleshText();
}

}  // namespace veldran
