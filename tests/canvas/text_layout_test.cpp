// The character-cell grid: cell heights, full and half widths.
#include "text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldran::test {
namespace {

// Checks two lookups of the character grid against fixed tables: pixel height by point size, and
// full or half width by character. Heights are points * 96 / 72 rounded to the nearest pixel: 14
// pt is 18.67 and gives 19, 16 pt is 21.33 and gives 21.
TEST(TextCellsTest, CellHeightIsPointsAt96Dpi) {
  const std::vector<std::pair<int, int>> cases = {
      {10, 13}, {14, 19}, {16, 21}, {48, 64}, {40, 53}, {20, 27}, {15, 20}, {28, 37},
  };
  for (const auto& [points, pixels] : cases) {
    EXPECT_EQ(CellHeightForPoints(points), pixels) << points;
  }
}

TEST(TextCellsTest, FullAndHalfWidthCharacters) {
  // Some entries sit on a border: U+FF60 is full width and the next code, U+FF61, is half.
  const std::vector<std::pair<char32_t, bool>> cases = {
      {U'A', false},         {U' ', false},      {U'(', false},      {U'\uFF71', false},  // ｱ
      {U'\uFF61', false},    {U'\uFF9F', false}, {U'\u00E9', false}, {U'\uFFFD', false},
      {U'回', true},         {U'ボ', true},      {U'ー', true},      {U'＞', true},
      {U'\uFF01', true},     {U'\uFF60', true},  {U'\uFFE5', true},  {U'\u3000', true},
      {U'\u303F', true},     {U'※', true},       {U'→', true},       {U'α', true},
      {U'\U00020B9F', true},
  };
  for (const auto& [c, full] : cases) {
    EXPECT_EQ(IsFullWidth(c), full) << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace veldran::test
