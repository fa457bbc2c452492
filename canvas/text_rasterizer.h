// The seam between the canvas and whatever turns text into pixels.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace veldran {

// Coverage of one drawn text: the whole box of its character cells, each
// pixel 0 (background) to 255 (fully covered by a glyph).
struct TextMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // row-major, width * height
};

class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  // `points` is a size in points at 96 dpi: the cells are round(points * 96 / 72)
  // pixels high; a full-width character is that wide, a half-width one half.
  virtual TextMask Render(std::string_view utf8, int points) = 0;
};

}  // namespace veldran
