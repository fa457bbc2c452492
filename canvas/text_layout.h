// The grid of character cells that every screen is laid out on: a full-width
// character takes one em, a half-width one half of it, whatever the face's own
// advances say.
#pragma once

#include <string>
#include <string_view>

namespace veldran {

// Cell height in pixels for a size in points at 96 dpi.
int CellHeightForPoints(int points);

// Whether `c` takes a full cell (East Asian wide and full-width characters,
// and the symbols a Japanese face draws full width) rather than half of one.
bool IsFullWidth(char32_t c);

// Left edge, in pixels, of the cell that starts `halfCells` half cells into a
// text whose em is `em` pixels; also the width of a text of that many.
inline int CellOffset(int halfCells, int em) {
  return (halfCells * em + 1) / 2;
}

}  // namespace veldran
