// Draws the board's tile sheet: one row of 16 x 16 tiles, tile n at x = 16n.
// Tile 0 is an empty cell, tiles 1..7 the digit blocks. Every colour is chosen
// so that the inverted tile (how a cleared block flashes) still reads clearly.
//
//   draw_tiles assets/block.bmp

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

#include "bitmap.h"
#include "bmp_writer.h"
#include "tile_art.h"

namespace veldran {
namespace {

constexpr int kTile = 16;
constexpr int kTileCount = 8;

void Fill(Bitmap& sheet, int x1, int y1, int x2, int y2, Rgb colour) {
  sheet.canvas.BrushColor = colour;
  sheet.canvas.FillRect(x1, y1, x2, y2);
}

void DrawEmptyCell(Bitmap& sheet, int left) {
  Fill(sheet, left, 0, left + kTile, kTile, kCellBackground);
  Fill(sheet, left, 0, left + kTile, 1, kCellGrid);
  Fill(sheet, left, 0, left + 1, kTile, kCellGrid);
}

// Rounds a block: the three pixels nearest each corner belong to the cell.
bool IsCornerCut(int x, int y) {
  return std::min(x, kTile - 1 - x) + std::min(y, kTile - 1 - y) < 2;
}

// A rounded block lit from the top left: two rings of bevel around the body.
void DrawBlock(Bitmap& sheet, int left, Rgb body) {
  const int right = left + kTile;
  Fill(sheet, left, 0, right, kTile, Mix(body, 0x000000, 150));
  Fill(sheet, left, 0, right - 1, kTile - 1, Mix(body, 0xFFFFFF, 150));
  Fill(sheet, left + 1, 1, right - 1, kTile - 1, Mix(body, 0x000000, 70));
  Fill(sheet, left + 1, 1, right - 2, kTile - 2, Mix(body, 0xFFFFFF, 70));
  Fill(sheet, left + 2, 2, right - 2, kTile - 2, body);
  // The cut corners show the empty cell, grid edge included.
  for (int y = 0; y < kTile; ++y) {
    for (int x = 0; x < kTile; ++x) {
      if (IsCornerCut(x, y)) {
        sheet.SetPixel(left + x, y, (x == 0 || y == 0) ? kCellGrid : kCellBackground);
      }
    }
  }
}

// The digit in ink over a one-pixel shadow down and to the right.
void DrawDigit(Bitmap& sheet, int left, const Glyph& glyph, Rgb shadow) {
  const int x0 = left + (kTile - kGlyphWidth) / 2;
  const int y0 = (kTile - kGlyphHeight) / 2;
  for (const auto& [offset, colour] : {std::pair{1, shadow}, std::pair{0, kInk}}) {
    for (int y = 0; y < kGlyphHeight; ++y) {
      for (int x = 0; x < kGlyphWidth; ++x) {
        if (glyph[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') {
          sheet.SetPixel(x0 + x + offset, y0 + y + offset, colour);
        }
      }
    }
  }
}

Bitmap DrawSheet() {
  Bitmap sheet(kTile * kTileCount, kTile);
  for (int tile = 0; tile < kTileCount; ++tile) {
    DrawEmptyCell(sheet, tile * kTile);
  }
  for (int digit = 1; digit <= 7; ++digit) {
    const Rgb body = kBlockColour[static_cast<std::size_t>(digit - 1)];
    DrawBlock(sheet, digit * kTile, body);
    DrawDigit(sheet, digit * kTile, kDigits[static_cast<std::size_t>(digit - 1)],
              Mix(body, 0x000000, 170));
  }
  return sheet;
}

}  // namespace
}  // namespace veldran

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.bmp\n", argv[0]);
    return 2;
  }
  try {
    veldran::SaveBmp(veldran::DrawSheet(), argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "draw_tiles: %s\n", e.what());
    return 1;
  }
  return 0;
}
