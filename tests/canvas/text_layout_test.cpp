// The character-cell grid: cell heights, full and half widths, UTF-8.
#include "text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldran::test {
namespace {

TEST(TextCellsTest, CellHeightIsPointsAt96Dpi) {
  const std::vector<std::pair<int, int>> cases = {
      {10, 13}, {14, 19}, {16, 21}, {48, 64}, {40, 53}, {20, 27}, {15, 20}, {28, 37},
  };
  for (const auto& [points, pixels] : cases) {
    EXPECT_EQ(CellHeightForPoints(points), pixels) << points;
  }
}

TEST(TextCellsTest, FullAndHalfWidthCharacters) {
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

TEST(TextCellsTest, DecodesUtf8AndReplacesEachBadByte) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string want;
  };
  const std::vector<Case> cases = {
      {"ascii", "GO", U"GO"},
      {"two to four bytes", "\u00E9\u56DE\U0001F600", U"\u00E9\u56DE\U0001F600"},
      {"stray continuation", "\200A", U"\uFFFDA"},  // octal: a hex escape would eat the A
      {"cut short", "\343\201A", U"\uFFFD\uFFFDA"},
      {"cut at the end", "A\xE3\x81", U"A\uFFFD\uFFFD"},
      {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"not a lead byte", "\xFF", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeUtf8(c.bytes), c.want) << c.name;
  }
}

}  // namespace
}  // namespace veldran::test
