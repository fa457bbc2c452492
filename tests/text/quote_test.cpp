// Outside bytes in a message: what stays as it is, what is escaped, and where
// a long value is cut.
#include "quote.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace veldran::test {
namespace {

using namespace std::string_literals;

// Runs QuoteForMessage over one table of byte strings, in both styles for unprintable characters
// and with limits on the length shown. Cases that are not about cutting use this largest size_t as
// their limit, which no test string reaches.
constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();

// Escaping works byte by byte, so U+009B, two bytes in UTF-8, becomes two \x escapes, while
// masking gives one '?' for a whole valid character and one for each stray byte.
TEST(QuoteForMessageTest, Table) {
  constexpr Unprintable kEscaped = Unprintable::Escaped;
  constexpr Unprintable kMasked = Unprintable::Masked;
  struct Case {
    const char* name;
    // A std::string, as input may hold a NUL; the case with one needs the s suffix on its literal,
    // or the text would end at the NUL.
    std::string bytes;
    Unprintable style;
    // Counts bytes of output, not of input, and leaves out the "..." that marks a cut. With limit
    // 4, "12" and a three-byte character would make 5, so the result is "12..."; after "1" it
    // makes exactly 4 and stays. An ESC after "123" needs four bytes escaped, 7 in all, but one
    // byte masked.
    std::size_t limit;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"plain", "--scale=2", kEscaped, kWhole, "--scale=2"},
      {"empty", "", kEscaped, kWhole, ""},
      {"printable UTF-8 as it is", "\u30B9\u30B3\u30A2 \u00E9\U0001F600", kEscaped, kWhole,
       "\u30B9\u30B3\u30A2 \u00E9\U0001F600"},
      {"terminal escape", "\x1B]2;owned\a\x1B[2J", kEscaped, kWhole, "\\x1B]2;owned\\x07\\x1B[2J"},
      {"line ends and tab", "a\r\nb\tc", kEscaped, kWhole, "a\\x0D\\x0Ab\\x09c"},
      {"NUL and DEL", "a\0b\x7F"s, kEscaped, kWhole, "a\\x00b\\x7F"},
      {"C1 control, as UTF-8", "\u009B31m", kEscaped, kWhole, "\\xC2\\x9B31m"},
      {"right-to-left override", "abc\u202Edef", kEscaped, kWhole, "abc\\xE2\\x80\\xAEdef"},
      {"line separator", "a\u2028b", kEscaped, kWhole, "a\\xE2\\x80\\xA8b"},
      {"invalid UTF-8, byte by byte", "\xFF\xC3(\xE3\x81", kEscaped, kWhole,
       "\\xFF\\xC3(\\xE3\\x81"},
      {"overlong slash", "\xC0\xAF", kEscaped, kWhole, "\\xC0\\xAF"},
      {"quote and backslash", "say \"hi\" \\", kEscaped, kWhole, "say \\\"hi\\\" \\\\"},
      {"masked: one '?' a character", "\x1B[2J\u009B\u202E.", kMasked, kWhole, "?[2J??."},
      {"masked: one '?' a stray byte", "\xFF\xE3\x81.", kMasked, kWhole, "???."},
      {"masked: quote and backslash as they are", "\"\\", kMasked, kWhole, "\"\\"},
      {"masked: printable UTF-8 as it is", "\u30B9", kMasked, kWhole, "\u30B9"},
      {"exactly the limit", "1234", kEscaped, 4, "1234"},
      {"one past the limit", "12345", kEscaped, 4, "1234..."},
      {"cut before a character that does not fit", "12\u30B9", kEscaped, 4, "12..."},
      {"the character that fits", "1\u30B9", kEscaped, 4, "1\u30B9"},
      {"cut before an escape that does not fit", "123\x1B", kEscaped, 4, "123..."},
      {"a mask fits where the escape would not", "123\x1B", kMasked, 4, "123?"},
      {"nothing fits", "\u30B9", kMasked, 2, "..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteForMessage(c.bytes, c.style, c.limit), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace veldran::test
