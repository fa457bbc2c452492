// UTF-8: the lenient decoding the screens draw with, the strict one the
// settings encodings need, and the encoding back.
#include "utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace veldran::test {
namespace {

// Covers both ways of decoding UTF-8 and the way back. The first test decodes whole strings with
// DecodeUtf8, where a bad byte becomes U+FFFD and decoding goes on; the second takes one character
// from the front with DecodeUtf8Character, which returns nothing for bad input, and encodes the
// result again with AppendUtf8.
TEST(Utf8Test, DecodesAndReplacesEachBadByte) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string want;
  };
  // The number of U+FFFD equals the number of bad bytes, not of broken sequences: F4 90 80 80
  // would be U+110000, one past the last code point, and gives four. After a sequence cut short,
  // the A that follows is kept.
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

TEST(Utf8Test, OneCharacterAtATimeAndBackAgain) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<char32_t> code;  // nullopt: no character starts there
    // Bytes used by the first character, not the size of the input: 1 for "A\xFF".
    std::size_t length = 0;
  };
  const std::vector<Case> cases = {
      {"empty", "", std::nullopt},
      {"ascii, the rest left alone", "A\xFF", U'A', 1},
      {"two bytes", "\u00E9", U'\u00E9', 2},
      {"three bytes", "\u56DE", U'\u56DE', 3},
      {"four bytes, the largest", "\U0010FFFF", U'\U0010FFFF', 4},
      {"truncated", "\xE5\x9B", std::nullopt},
      {"overlong slash", "\xC0\xAF", std::nullopt},
      {"encoded surrogate", "\xED\xA0\x80", std::nullopt},
      {"continuation first", "\x80", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = DecodeUtf8Character(c.bytes);
    // Must stop the test on a mismatch, because c.code is dereferenced below whenever got has a
    // value.
    ASSERT_EQ(got.has_value(), c.code.has_value());
    if (got) {
      EXPECT_EQ(got->code, *c.code);
      EXPECT_EQ(got->length, c.length);
      // Starts empty for each case, since AppendUtf8 adds to what is there.
      std::string encoded;
      AppendUtf8(encoded, got->code);
      EXPECT_EQ(encoded, c.bytes.substr(0, c.length));
    }
  }
}

}  // namespace
}  // namespace veldran::test
