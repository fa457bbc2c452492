// The play screen's board: tiles, the limit line and the falling piece.
#include "board_geometry.h"
#include "main_form.h"

namespace veldran {

// RefleshImage has DrawBoard paint the back buffer in play modes, then refreshes the text. Tiles
// all pass through DrawTile, which drops cells outside the field and so clips a piece that is
// partly above the top. The order in DrawBoard matters: the limit line covers the tiles, and the
// falling piece covers both.
void TFrm_Main::DrawBlock(int Col, int Row, int Tile) {
  DrawTile(BackBuffer->canvas, Col, Row, Tile);
}

void TFrm_Main::DrawTile(Canvas& c, int col, int row, int tile) const {
  if (col < 0 || col >= PzlField.FCols || row < 0 || row >= PzlField.FRows) {
    return;
  }
  c.Mode = PzlField.Cell(col, row).Mark != 0 ? CopyMode::Inverted : CopyMode::Plain;
  c.CopyRect(kBoardLeft + kTileSize * col, kBoardTop + kTileSize * row, *TileSheet,
             kTileSize * tile, 0, kTileSize, kTileSize);
}

void TFrm_Main::RefleshImage() {
  boardShown_ = boardShown_ || IsPlayMode(FMode);
  if (!Drawing()) {
    return;
  }
  if (IsPlayMode(FMode)) {
    DrawBoard(BackBuffer->canvas);
  }
  RefleshText();
}

void TFrm_Main::DrawBoard(Canvas& c) const {
  for (int col = 0; col < kBoardCols; ++col) {
    for (int row = 0; row < kBoardRows; ++row) {
      DrawTile(c, col, row, PzlField.GetNum(col, row));
    }
  }

  c.PenColor = kRed;
  c.PenWidth = kLimitLineWidth;
  const int limitY = kBoardTop + kTileSize * PzlField.FLimitRows;
  c.Line(kBoardLeft, limitY, kLimitLineRight, limitY);

  if (PzlField.FBlockActive) {
    const std::uint16_t pos = PzlField.GetBlockPos();
    // Each byte of the position is signed: a row byte of 0xFF means -1, just above the board,
    // where without the cast it would be 255.
    const int col = static_cast<std::int8_t>(pos & 0xFF);
    const int row = static_cast<std::int8_t>(pos >> 8);
    for (int i = 0; i < kPieceDigits; ++i) {
      DrawTile(c, col, row - i, PzlField.GetBlockNum(static_cast<std::uint8_t>(i)));
    }
  }
}

}  // namespace veldran
