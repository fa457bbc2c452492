// Draws the application icon at every size the desktop's icon theme asks for:
// a corner of the board in which a column of three digits has just landed and
// completes a row that adds up to 7. Each size is laid out by hand on whole
// pixels, so even the 16 px icon stays sharp instead of being a blurred copy of
// a large one; below 64 px the digits switch to a smaller face and at 16 px they
// go, leaving the coloured blocks.
//
//   cmake --build build --target draw_icon && build/tools/draw_icon assets/icons
//
// writes assets/icons/veldran-16.png ... veldran-256.png; commit them together
// with a change of this file or of tile_art.h.

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "png_writer.h"
#include "tile_art.h"

namespace veldran {
namespace {

constexpr Argb kOpaque = 0xFF000000;
constexpr Argb kClear = 0x00000000;

enum class Face : std::uint8_t { None, Small, Large };

// 3 x 5 digits for the blocks too small for the tile sheet's 8 x 12 ones.
constexpr int kSmallWidth = 3;
constexpr int kSmallHeight = 5;
using SmallGlyph = std::array<std::string_view, kSmallHeight>;
constexpr std::array<SmallGlyph, 7> kSmallDigits = {{
    {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"},
    {"###", "..#", ".##", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"},
    {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"},
    {"###", "..#", "..#", ".#.", ".#."},
}};

struct Layout {
  int size;   // the icon is size x size
  int cell;   // from one grid line to the next
  int grid;   // width of a grid line
  int rings;  // bevel rings around a block's body, as on the tile sheet
  int ringWidth;
  int blockCut;  // corner pixels with x + y below this belong to the cell
  int boardCut;  // the same for the board's own corners
  Face face;
  int glyphScale;  // each glyph pixel becomes glyphScale x glyphScale
  int shadow;      // how far the digit's shadow falls; none where it would blur it
};

// The board of 3 x 3 cells is 3 * cell + grid wide and stands in the middle.
constexpr std::array<Layout, 6> kLayouts = {{
    {16, 5, 1, 1, 1, 1, 1, Face::None, 0, 0},
    {32, 10, 1, 2, 1, 2, 2, Face::Small, 1, 0},
    {48, 15, 1, 2, 1, 2, 3, Face::Small, 2, 1},
    {64, 21, 1, 2, 1, 3, 4, Face::Large, 1, 1},
    {128, 42, 2, 2, 2, 5, 8, Face::Large, 2, 2},
    {256, 84, 4, 2, 4, 10, 16, Face::Large, 5, 5},
}};

struct Placed {
  int column;
  int row;
  int digit;
};

// The falling column 5, 3, 2 has landed in the middle; with the 4 and the 1
// beside it the bottom row adds up to 7.
constexpr std::array<Placed, 5> kBlocks = {{
    {1, 0, 5},
    {1, 1, 3},
    {1, 2, 2},
    {0, 2, 4},
    {2, 2, 1},
}};
constexpr int kBoardCells = 3;

class Picture {
 public:
  explicit Picture(int size)
      : image_{size, size, std::vector<Argb>(static_cast<std::size_t>(size * size), kClear)} {}

  void Set(int x, int y, Argb colour) {
    image_.pixels[static_cast<std::size_t>(y * image_.width + x)] = colour;
  }
  // Opaque fill from (x1, y1) up to but excluding (x2, y2).
  void Fill(int x1, int y1, int x2, int y2, Rgb colour) {
    for (int y = y1; y < y2; ++y) {
      for (int x = x1; x < x2; ++x) {
        Set(x, y, kOpaque | colour);
      }
    }
  }
  const ArgbImage& Image() const { return image_; }

 private:
  ArgbImage image_;
};

// Distance from the nearest corner of a size x size square, counted along x
// and y; a cut below n takes n * (n + 1) / 2 pixels off each corner.
int CornerDistance(int x, int y, int size) {
  return std::min(x, size - 1 - x) + std::min(y, size - 1 - y);
}

// Empty cells and the grid lines between and around them; the corners cut
// and edged with the grid line, so the board reads as one rounded piece.
void DrawBoard(Picture& picture, const Layout& layout, int origin) {
  const int extent = kBoardCells * layout.cell + layout.grid;
  picture.Fill(origin, origin, origin + extent, origin + extent, kCellBackground);
  for (int line = 0; line <= kBoardCells; ++line) {
    const int at = origin + line * layout.cell;
    picture.Fill(at, origin, at + layout.grid, origin + extent, kCellGrid);
    picture.Fill(origin, at, origin + extent, at + layout.grid, kCellGrid);
  }
  for (int y = 0; y < extent; ++y) {
    for (int x = 0; x < extent; ++x) {
      const int distance = CornerDistance(x, y, extent);
      if (distance < layout.boardCut) {
        picture.Set(origin + x, origin + y, kClear);
      } else if (distance < layout.boardCut + layout.grid) {
        picture.Set(origin + x, origin + y, kOpaque | kCellGrid);
      }
    }
  }
}

// A block lit from the top left, as on the tile sheet, filling the inside of
// its cell between the grid lines.
void DrawBlock(Picture& picture, const Layout& layout, int left, int top, Rgb body) {
  const int side = layout.cell - layout.grid;
  const int w = layout.ringWidth;
  const int right = left + side;
  const int bottom = top + side;
  picture.Fill(left, top, right, bottom, Mix(body, 0x000000, 150));
  picture.Fill(left, top, right - w, bottom - w, Mix(body, 0xFFFFFF, 150));
  if (layout.rings == 2) {
    picture.Fill(left + w, top + w, right - w, bottom - w, Mix(body, 0x000000, 70));
    picture.Fill(left + w, top + w, right - 2 * w, bottom - 2 * w, Mix(body, 0xFFFFFF, 70));
  }
  const int inset = layout.rings * w;
  picture.Fill(left + inset, top + inset, right - inset, bottom - inset, body);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      if (CornerDistance(x, y, side) < layout.blockCut) {
        picture.Set(left + x, top + y, kOpaque | kCellBackground);
      }
    }
  }
}

// The digit in ink over its shadow down and to the right, centred in the block.
template <typename GlyphRows>
void DrawGlyph(Picture& picture, const Layout& layout, int left, int top, const GlyphRows& glyph,
               int width, int height, Rgb shadow) {
  const int scale = layout.glyphScale;
  const int side = layout.cell - layout.grid;
  const int x0 = left + (side - width * scale) / 2;
  const int y0 = top + (side - height * scale) / 2;
  for (const auto& [offset, colour] : {std::pair{layout.shadow, shadow}, std::pair{0, kInk}}) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (glyph[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') {
          const int px = x0 + x * scale + offset;
          const int py = y0 + y * scale + offset;
          picture.Fill(px, py, px + scale, py + scale, colour);
        }
      }
    }
  }
}

ArgbImage DrawIcon(const Layout& layout) {
  Picture picture(layout.size);
  const int extent = kBoardCells * layout.cell + layout.grid;
  const int origin = (layout.size - extent) / 2;
  DrawBoard(picture, layout, origin);
  for (const Placed& block : kBlocks) {
    const Rgb body = kBlockColour[static_cast<std::size_t>(block.digit - 1)];
    const Rgb shadow = Mix(body, 0x000000, 170);
    const int left = origin + block.column * layout.cell + layout.grid;
    const int top = origin + block.row * layout.cell + layout.grid;
    DrawBlock(picture, layout, left, top, body);
    if (layout.face == Face::Large) {
      DrawGlyph(picture, layout, left, top, kDigits[static_cast<std::size_t>(block.digit - 1)],
                kGlyphWidth, kGlyphHeight, shadow);
    } else if (layout.face == Face::Small) {
      DrawGlyph(picture, layout, left, top, kSmallDigits[static_cast<std::size_t>(block.digit - 1)],
                kSmallWidth, kSmallHeight, shadow);
    }
  }
  return picture.Image();
}

}  // namespace
}  // namespace veldran

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  try {
    for (const veldran::Layout& layout : veldran::kLayouts) {
      const std::string path =
          std::string(argv[1]) + "/veldran-" + std::to_string(layout.size) + ".png";
      veldran::SavePng(veldran::DrawIcon(layout), path);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "draw_icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
