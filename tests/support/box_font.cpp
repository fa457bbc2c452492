// The box fonts' cells follow the same layout as the real face's.
#include "box_font.h"

#include "text_layout.h"
#include "utf8.h"

namespace veldran::test {

// Widths are summed in half cells and turned into pixels only once, after the loop: one full-width
// and two half-width characters give 4 halves.
TextMask BoxFont::Render(std::string_view utf8, int points) {
  const int em = CellHeightForPoints(points);
  int halves = 0;
  for (const char32_t c : DecodeUtf8(utf8)) {
    halves += IsFullWidth(c) ? 2 : 1;
  }
  TextMask mask;
  mask.width = CellOffset(halves, em);
  mask.height = em;
  mask.coverage.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height),
                       255);
  return mask;
}

TextMask RecordingBoxFont::Render(std::string_view utf8, int points) {
  Drawn drawn{std::string(utf8), points};
  // Compared before the move below empties `drawn`; a skipped text is still noted in `texts`.
  const bool skip = only.has_value() && *only != drawn;
  texts.push_back(std::move(drawn));
  return skip ? TextMask{} : BoxFont::Render(utf8, points);
}

}  // namespace veldran::test
