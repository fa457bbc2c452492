// Settings files in the encodings Windows editors save: the text IniText gets to
// edit, the way back to the same bytes, and what is refused.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "ini_profile.h"
#include "profile_encoding.h"

namespace veldran {
namespace {

using namespace std::string_literals;

// UTF-16 bytes of a text, with the mark, built unit by unit here rather than
// by the code under test.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
  return out;
}
std::string Le(std::u16string_view text) {
  return Utf16(text, false);
}
std::string Be(std::u16string_view text) {
  return Utf16(text, true);
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  ProfileEncoding encoding;
  std::string text;   // what IniText gets; unused when refused
  std::string error;  // part of the reason; "" when the file decodes
};
void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << c.name;
}

class ProfileEncodingTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(ProfileEncodingTest, DecodesToTheTextAndBackToTheSameBytes) {
  const DecodeCase& c = GetParam();
  if (!c.error.empty()) {
    try {
      DecodeProfile(c.bytes);
      FAIL() << "decoded";
    } catch (const EncodingError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    return;
  }
  const ProfileText decoded = DecodeProfile(c.bytes);
  EXPECT_EQ(decoded.encoding, c.encoding);
  EXPECT_EQ(decoded.text, c.text);
  EXPECT_EQ(EncodeProfile(decoded), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProfileEncodingTest,
    testing::Values(
        DecodeCase{"Empty", "", ProfileEncoding::Bytes, "", ""},
        DecodeCase{"PlainBytes", "[Game]\r\nHighScore=1\r\n", ProfileEncoding::Bytes,
                   "[Game]\r\nHighScore=1\r\n", ""},
        // IniText keeps a UTF-8 mark itself; Shift-JIS and stray bytes are bytes.
        DecodeCase{"Utf8WithMark", "\xEF\xBB\xBF[Game]\n", ProfileEncoding::Bytes,
                   "\xEF\xBB\xBF[Game]\n", ""},
        DecodeCase{"ShiftJis", "; \x83\x51\x81\x5B\x83\x80\n\xFF\xFE", ProfileEncoding::Bytes,
                   "; \x83\x51\x81\x5B\x83\x80\n\xFF\xFE", ""},
        DecodeCase{"Utf16LeMarkOnly", "\xFF\xFE", ProfileEncoding::Utf16Le, "", ""},
        DecodeCase{"Utf16Le", Le(u"[Game]\r\nHighScore=7\r\n"), ProfileEncoding::Utf16Le,
                   "[Game]\r\nHighScore=7\r\n", ""},
        DecodeCase{"Utf16Be", Be(u"[Game]\nHighScore=7\n"), ProfileEncoding::Utf16Be,
                   "[Game]\nHighScore=7\n", ""},
        DecodeCase{"Utf16LeJapaneseAndAPair", Le(u"; ゲーム \U0001F600 é\r\n"),
                   ProfileEncoding::Utf16Le, "; ゲーム \U0001F600 é\r\n", ""},
        DecodeCase{"Utf16BeNulAndMarkInside", Be(u"a\0b\uFEFFc"s), ProfileEncoding::Utf16Be,
                   "a\0b\xEF\xBB\xBF"
                   "c"s,
                   ""},
        DecodeCase{"OddLength", Le(u"[Game]") + "x", ProfileEncoding::Utf16Le, "",
                   "odd number of bytes (15)"},
        DecodeCase{"LoneHighSurrogateAtTheEnd", Le(u"ab") + "\x3D\xD8", ProfileEncoding::Utf16Le,
                   "", "lone surrogate (D83D) at byte 6"},
        DecodeCase{"HighSurrogateBeforeAnotherChar", Be(u"a") + "\xD8\x3D\x00\x41"s,
                   ProfileEncoding::Utf16Be, "", "lone surrogate (D83D) at byte 4"},
        DecodeCase{"LoneLowSurrogate", Le(u"a") + "\x00\xDE"s, ProfileEncoding::Utf16Le, "",
                   "lone surrogate (DE00) at byte 4"},
        DecodeCase{"Utf32Le", "\xFF\xFE\0\0[\0\0\0"s, ProfileEncoding::Bytes, "", "UTF-32"},
        DecodeCase{"Utf32Be", "\0\0\xFE\xFF\0\0\0["s, ProfileEncoding::Bytes, "", "UTF-32"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// What the close does to a UTF-16 file: the edited text goes back in UTF-16
// throughout, line ends and all, and never as single bytes.
TEST(ProfileEncodingEditTest, AnEditedUtf16FileStaysUtf16) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    ProfileText profile = DecodeProfile(Utf16(u"; ゲーム\r\n[Game]\r\nHighScore=7\r\n", bigEndian));
    IniText ini(profile.text);
    ini.Write("Game", "HighScore", "120");
    ini.Write("KeyN", "Left", "37");
    profile.text = ini.Text();
    EXPECT_EQ(EncodeProfile(profile),
              Utf16(u"; ゲーム\r\n[Game]\r\nHighScore=120\r\n[KeyN]\r\nLeft=37\r\n", bigEndian));
  }
}

TEST(ProfileEncodingEditTest, TextThatIsNoUtf8CannotBeWrittenAsUtf16) {
  for (const std::string& bad :
       {"\x80"s, "\xC0\xAF"s, "\xED\xA0\x80"s, "\xF4\x90\x80\x80"s, "\xE3\x81"s}) {
    EXPECT_THROW(EncodeProfile({ProfileEncoding::Utf16Le, "ok " + bad}), EncodingError);
  }
  EXPECT_EQ(EncodeProfile({ProfileEncoding::Bytes, "\x80"}), "\x80");
}

}  // namespace
}  // namespace veldran
