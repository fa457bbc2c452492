// MO files as msgfmt writes them, read in place; and every way a damaged or
// unsuitable one is refused rather than misread.
#include "mo_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace veldran::test {
namespace {

// The entries an image is made of: context joined to the msgid by \x04, as
// msgfmt does; an empty key is the header.
using Pairs = std::vector<std::pair<std::string, std::string>>;

void PutNumber(std::string& out, std::size_t at, std::uint32_t n, bool bigEndian) {
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t shift = 8 * (bigEndian ? 3 - i : i);
    out[at + i] = static_cast<char>((n >> shift) & 0xFF);
  }
}

// An MO file as msgfmt lays it out: the header, the originals' table, the
// translations' table, then the texts.
std::string MoImage(const Pairs& pairs, bool bigEndian = false) {
  const auto count = static_cast<std::uint32_t>(pairs.size());
  const std::uint32_t originals = 28;
  const std::uint32_t translations = originals + 8 * count;
  std::string out(translations + 8 * count, '\0');
  PutNumber(out, 0, 0x950412de, bigEndian);
  PutNumber(out, 8, count, bigEndian);
  PutNumber(out, 12, originals, bigEndian);
  PutNumber(out, 16, translations, bigEndian);
  PutNumber(out, 24, translations + 8 * count, bigEndian);
  for (const bool original : {true, false}) {
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::string& text = original ? pairs[i].first : pairs[i].second;
      const std::uint32_t table = original ? originals : translations;
      PutNumber(out, table + 8 * i, static_cast<std::uint32_t>(text.size()), bigEndian);
      PutNumber(out, table + 8 * i + 4, static_cast<std::uint32_t>(out.size()), bigEndian);
      out += text;
      out += '\0';
    }
  }
  return out;
}

const Pairs kGood = {
    {"", "Language: en\nContent-Type: text/plain; charset=UTF-8\n"},
    {"key\x04左", "Left"},
    {"ポーズ中", "Paused"},
};

std::vector<std::string> Listed(const std::vector<MoEntry>& entries) {
  std::vector<std::string> listed;
  for (const MoEntry& e : entries) {
    listed.push_back(std::string(e.context) + "|" + std::string(e.id) + "|" + std::string(e.text));
  }
  std::sort(listed.begin(), listed.end());
  return listed;
}

// What msgfmt made of tests/data/catalogues/sample.po at build time: neither
// the header, nor the fuzzy entry, nor the untranslated one; the contexts
// apart, the wrapped strings joined, the escapes decoded.
TEST(MoFileTest, ReadsWhatMsgfmtMakesOfACatalogue) {
#ifndef VELDRAN_SAMPLE_MO
  GTEST_SKIP() << "msgfmt was not found when the build was configured";
#else
  std::ifstream in(VELDRAN_SAMPLE_MO, std::ios::binary);
  ASSERT_TRUE(in) << VELDRAN_SAMPLE_MO;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string mo = bytes.str();
  EXPECT_EQ(Listed(ReadMo(mo)), (std::vector<std::string>{
                                    "direction|左|left",
                                    "key|左|Left",
                                    "|tab\t \"quoted\" \\ AB|TAB \"QUOTED\" \\ AB",
                                    "|落下ボタンでカーソルを動かして、回転ボタンで決定してください|"
                                    "Move the cursor with Down, then choose with Rotate",
                                    "|＞|>",
                                }));
#endif
}

TEST(MoFileTest, ReadsEitherByteOrderAndWhatNeedsNoHeader) {
  const std::vector<std::string> want = {"key|左|Left", "|ポーズ中|Paused"};
  EXPECT_EQ(Listed(ReadMo(MoImage(kGood))), want);
  EXPECT_EQ(Listed(ReadMo(MoImage(kGood, true))), want);
  EXPECT_EQ(Listed(ReadMo(MoImage({kGood[1], kGood[2]}))), want);
  EXPECT_EQ(Listed(ReadMo(MoImage({{"", "Content-Type: text/plain; charset=utf-8\n"}}))),
            std::vector<std::string>{});
  EXPECT_EQ(Listed(ReadMo(MoImage({}))), std::vector<std::string>{});
}

// Each case damages a good image at one place; the views the reader hands
// back must never reach past the bytes it was given.
TEST(MoFileTest, RefusesWhatIsDamagedOrUnsuitable) {
  const std::string good = MoImage(kGood);
  const auto with = [&good](std::size_t at, std::uint32_t n) {
    std::string out = good;
    PutNumber(out, at, n, false);
    return out;
  };
  const std::uint32_t translations = 28 + 8 * 3;
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "too short"},
      {"the header cut short", good.substr(0, 27), "too short"},
      {"another magic number", with(0, 0x12345678), "no MO file"},
      {"a later revision", with(4, 1u << 16), "revision 1"},
      {"more texts counted than there are", with(8, 0x10000000), "more texts counted"},
      {"the originals' table beyond the end", with(12, static_cast<std::uint32_t>(good.size())),
       "a table runs past"},
      {"a text beyond the end", with(translations + 4, 0xFFFFFFF0), "a text runs past"},
      {"a length that overruns the file", with(translations, 0xFFFFFFFF), "a text runs past"},
      {"a text without its NUL", with(28 + 8, 6), "closing NUL"},
      {"the texts cut off", good.substr(0, good.size() - 1), "a text runs past"},
      {"plural forms", MoImage({{std::string("file\0files", 10), "a\0b"}}), "plural forms"},
      {"another charset", MoImage({{"", "Content-Type: text/plain; charset=ISO-8859-1\n"}}),
       "in iso-8859-1"},
      {"a translation that is no UTF-8", MoImage({{"a", "caf\xe9"}}), "no UTF-8"},
      {"a msgid that is no UTF-8", MoImage({{"\xff", "b"}}), "no UTF-8"},
      {"a context that is no UTF-8",
       MoImage({{"\xc0\x80\x04"
                 "a",
                 "b"}}),
       "no UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReadMo(c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const MoError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace veldran::test
