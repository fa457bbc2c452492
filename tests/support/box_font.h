// Text faces for tests: every character cell painted solid, so where a text
// went and how big it was can be checked to the pixel without a real face.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text_rasterizer.h"

namespace veldran::test {

// Solid cells: a full-width character is one em wide, a half-width one half.
class BoxFont : public TextRasterizer {
 public:
  TextMask Render(std::string_view utf8, int points) override;
};

// A box font that keeps a note of every text asked of it, with its size, in
// the order drawn. With `only` set it draws just that text at that size and
// leaves every other one empty, so a test can find where exactly it went: the
// boxes of two texts of the same length cannot be told apart otherwise.
class RecordingBoxFont : public BoxFont {
 public:
  using Drawn = std::pair<std::string, int>;  // text, points

  TextMask Render(std::string_view utf8, int points) override;

  std::vector<Drawn> texts;
  std::optional<Drawn> only;
};

}  // namespace veldran::test
