// Where the characters of a text stand: the fixed grid of character cells the
// screens are laid out on, whatever face draws them.
#include "text_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace veldran {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Sorted. East Asian wide and full-width blocks, plus the symbols that Japanese
// faces (and the old double-byte code pages) give a full cell: Greek, Cyrillic,
// quotes, arrows, box drawing, shapes and the like.
constexpr std::array kFullWidth = {
    Range{0x00A2, 0x00A3},   Range{0x00A7, 0x00A8},   Range{0x00AC, 0x00AC},
    Range{0x00B0, 0x00B1},   Range{0x00B4, 0x00B4},   Range{0x00B6, 0x00B6},
    Range{0x00D7, 0x00D7},   Range{0x00F7, 0x00F7},   Range{0x0391, 0x03A9},
    Range{0x03B1, 0x03C9},   Range{0x0401, 0x0401},   Range{0x0410, 0x044F},
    Range{0x0451, 0x0451},   Range{0x1100, 0x115F},   Range{0x2010, 0x2010},
    Range{0x2014, 0x2016},   Range{0x2018, 0x2019},   Range{0x201C, 0x201D},
    Range{0x2020, 0x2021},   Range{0x2025, 0x2026},   Range{0x2030, 0x2030},
    Range{0x2032, 0x2033},   Range{0x203B, 0x203B},   Range{0x2103, 0x2103},
    Range{0x2116, 0x2116},   Range{0x2121, 0x2121},   Range{0x212B, 0x212B},
    Range{0x2160, 0x217F},   Range{0x2190, 0x22FF},   Range{0x2312, 0x2312},
    Range{0x2460, 0x24FF},   Range{0x2500, 0x257F},   Range{0x25A0, 0x27BF},
    Range{0x2E80, 0x303F},   Range{0x3041, 0x33FF},   Range{0x3400, 0x4DBF},
    Range{0x4E00, 0x9FFF},   Range{0xA000, 0xA4CF},   Range{0xA960, 0xA97F},
    Range{0xAC00, 0xD7A3},   Range{0xF900, 0xFAFF},   Range{0xFE10, 0xFE19},
    Range{0xFE30, 0xFE6F},   Range{0xFF00, 0xFF60},   Range{0xFFE0, 0xFFE6},
    Range{0x1F300, 0x1F64F}, Range{0x1F900, 0x1F9FF}, Range{0x20000, 0x2FFFD},
    Range{0x30000, 0x3FFFD},
};

constexpr bool SortedAndApart(const auto& ranges) {
  for (size_t i = 0; i < ranges.size(); ++i) {
    if (ranges[i].first > ranges[i].last ||
        (i + 1 < ranges.size() && ranges[i].last >= ranges[i + 1].first)) {
      return false;
    }
  }
  return true;
}
static_assert(SortedAndApart(kFullWidth), "IsFullWidth searches this table by halving");

}  // namespace

int CellHeightForPoints(int points) {
  return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

bool IsFullWidth(char32_t c) {
  const auto after = std::upper_bound(kFullWidth.begin(), kFullWidth.end(), c,
                                      [](char32_t v, const Range& r) { return v < r.first; });
  return after != kFullWidth.begin() && c <= std::prev(after)->last;
}

}  // namespace veldran
