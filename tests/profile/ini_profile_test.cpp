/*
 * Checks an in-memory INI text that is read and edited line by line, and the two parsers that turn
 * its values into 32-bit integers. The read and write rules are tables, and each row becomes a
 * named test with an IniText of its own. A write row compares the whole text afterwards and then
 * reads the entry back, so Read and Write must agree on which line is meant. The later tests run
 * one fixed series of writes over an empty text and over a user's file, where the order of the
 * calls decides the order of new lines.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "ini_profile.h"

namespace veldran {
namespace {

// GoogleTest takes only letters, digits and underscores in a parameterized test's name, so "crlf
// lines" becomes "crlf_lines". Names in one table must still differ after this, or the suite is
// rejected for duplicates.
std::string TestName(std::string text) {
  for (auto& ch : text) {
    // The cast keeps a negative char out of isalnum, whose behaviour is undefined for it.
    if (!std::isalnum(static_cast<unsigned char>(ch))) {
      ch = '_';
    }
  }
  return text;
}

// The expected value keeps two outcomes apart: nullopt for an entry that is absent, and "" for one
// that is there with nothing after its equals sign.
struct ReadCase {
  const char* name;
  const char* text;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

// Only the first section of a given name is searched: Left in a second [KeyN] is not found even
// when the first lacks it. The first equals sign ends the key, so "1=2" survives as a value, and
// quotes go only as a matching pair. An unclosed header opens no section, which leaves the entry
// below it without one.
const ReadCase kReadCases[] = {
    {"plain", "[Game]\nHighScore=120\n", "Game", "HighScore", "120"},
    {"other letter case", "[game]\nHIGHSCORE=120\n", "GAME", "highscore", "120"},
    {"blanks around names and value", "  [ Game ]  \n  HighScore  =  120  \n", "Game", "HighScore",
     "120"},
    {"crlf lines", "[Game]\r\nHighScore=120\r\n", "Game", "HighScore", "120"},
    {"no final newline", "[Game]\nHighScore=120", "Game", "HighScore", "120"},
    {"utf-8 byte order mark", "\xEF\xBB\xBF[Game]\nHighScore=120\n", "Game", "HighScore", "120"},
    {"text after the header", "[Game] ; scores\nHighScore=120\n", "Game", "HighScore", "120"},
    {"empty value is present", "[Game]\nHighScore=\n", "Game", "HighScore", ""},
    {"value keeps inner equals sign", "[Game]\nHighScore=1=2\n", "Game", "HighScore", "1=2"},
    {"double quotes dropped", "[Game]\nHighScore=\"120\"\n", "Game", "HighScore", "120"},
    {"single quotes dropped", "[Game]\nHighScore='120'\n", "Game", "HighScore", "120"},
    {"unmatched quote kept", "[Game]\nHighScore=\"120\n", "Game", "HighScore", "\"120"},
    {"lone quote kept", "[Game]\nHighScore=\"\n", "Game", "HighScore", "\""},
    {"key in another section", "[Game]\nLeft=1\n[KeyN]\nDown=2\n", "KeyN", "Left", std::nullopt},
    {"missing section", "[Game]\nHighScore=120\n", "KeyN", "Left", std::nullopt},
    {"empty text", "", "Game", "HighScore", std::nullopt},
    {"entry before any section", "HighScore=7\n[Game]\n", "Game", "HighScore", std::nullopt},
    {"comment line", "[KeyN]\n;Left=32\n", "KeyN", "Left", std::nullopt},
    {"line without equals sign", "[KeyN]\nLeft\n", "KeyN", "Left", std::nullopt},
    {"first of two entries", "[KeyN]\nLeft=1\nLeft=2\n", "KeyN", "Left", "1"},
    {"first of two sections only", "[KeyN]\nDown=1\n[KeyN]\nLeft=2\n", "KeyN", "Left",
     std::nullopt},
    {"name is not a prefix", "[KeyN]\nLeftX=1\n", "KeyN", "Left", std::nullopt},
    {"header without closing bracket", "[KeyN\nLeft=1\n", "KeyN", "Left", std::nullopt},
};

class IniReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, FindsTheEntry) {
  const auto& c = GetParam();
  // Comparing the optionals checks presence and value at once.
  EXPECT_EQ(IniText(c.text).Read(c.section, c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniReadTest, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return TestName(info.param.name); });

// Both texts are complete, so a row also fails when a line that was not addressed changes.
struct WriteCase {
  const char* name;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

// An existing entry is replaced where it stands, with its own key spelling and line ending. A
// missing one goes after the last entry of the first matching section, or right under a bare
// header: Down lands after Left=65, ahead of the blank line and comment that lead to [Game]. A
// missing section is appended after one blank line, which is not doubled if the text already ends
// in one.
const WriteCase kWriteCases[] = {
    {"empty text gets the section", "", "Game", "HighScore", "100", "[Game]\nHighScore=100\n"},
    {"existing entry in its own line", "[Game]\nHighScore=100\nHighScore2=50\n", "Game",
     "HighScore", "250", "[Game]\nHighScore=250\nHighScore2=50\n"},
    {"same value leaves the text alone", "; mine\n[Game]\nHighScore=100\n", "Game", "HighScore",
     "100", "; mine\n[Game]\nHighScore=100\n"},
    {"key keeps its spelling, blanks go", "[game]\n  highscore = 100 \n", "GAME", "HighScore", "7",
     "[game]\nhighscore=7\n"},
    {"crlf kept on the line", "[Game]\r\nHighScore=1\r\nX=2\r\n", "Game", "HighScore", "9",
     "[Game]\r\nHighScore=9\r\nX=2\r\n"},
    {"missing entry after the section's last entry", "[KeyN]\nLeft=65\n\n; game\n[Game]\n", "KeyN",
     "Down", "83", "[KeyN]\nLeft=65\nDown=83\n\n; game\n[Game]\n"},
    {"missing entry after a bare header", "[KeyN]\n[Game]\n", "KeyN", "Left", "65",
     "[KeyN]\nLeft=65\n[Game]\n"},
    {"missing entry in a crlf text", "[KeyN]\r\nLeft=65\r\n", "KeyN", "Down", "83",
     "[KeyN]\r\nLeft=65\r\nDown=83\r\n"},
    {"missing entry at an unterminated end", "[KeyN]\nLeft=65", "KeyN", "Down", "83",
     "[KeyN]\nLeft=65\nDown=83\n"},
    {"missing section at the end", "[Mine]\na=b\n", "Game", "HighScore", "1",
     "[Mine]\na=b\n\n[Game]\nHighScore=1\n"},
    {"missing section after a blank line", "[Mine]\na=b\n\n", "Game", "HighScore", "1",
     "[Mine]\na=b\n\n[Game]\nHighScore=1\n"},
    {"missing section at an unterminated end", "; note", "Game", "HighScore", "1",
     "; note\n\n[Game]\nHighScore=1\n"},
    {"missing section in a crlf text", "[Mine]\r\na=b\r\n", "Game", "HighScore", "1",
     "[Mine]\r\na=b\r\n\r\n[Game]\r\nHighScore=1\r\n"},
    {"byte order mark alone", "\xEF\xBB\xBF", "Game", "HighScore", "1",
     "\xEF\xBB\xBF[Game]\nHighScore=1\n"},
    {"only the first of two entries", "[KeyN]\nLeft=1\nLeft=2\n", "KeyN", "Left", "3",
     "[KeyN]\nLeft=3\nLeft=2\n"},
    {"only the first of two sections", "[KeyN]\nDown=1\n[KeyN]\nLeft=2\n", "KeyN", "Left", "3",
     "[KeyN]\nDown=1\nLeft=3\n[KeyN]\nLeft=2\n"},
    {"comment that looks like the entry stays", "[KeyN]\n;Left=32\n", "KeyN", "Left", "65",
     "[KeyN]\nLeft=65\n;Left=32\n"},
    {"entry before any section is not the section's", "Left=1\n[KeyN]\n", "KeyN", "Left", "65",
     "Left=1\n[KeyN]\nLeft=65\n"},
    {"empty value", "[Game]\nHighScore=1\n", "Game", "HighScore", "", "[Game]\nHighScore=\n"},
};

class IniWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteTest, EditsInPlace) {
  const auto& c = GetParam();
  IniText ini(c.before);
  ini.Write(c.section, c.key, c.value);
  EXPECT_EQ(ini.Text(), c.after);
  // With Left=1 and Left=2 in one section, this fails if Write changes the second while Read
  // returns the first. For the empty value it also demands an entry that is present, not nullopt.
  EXPECT_EQ(ini.Read(c.section, c.key), c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniWriteTest, testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return TestName(info.param.name); });

// The order counts: new sections and entries are added as the calls come, and the expected texts
// below rely on it.
void WriteAllSettings(IniText& ini) {
  ini.Write("Game", "HighScore", "100");
  ini.Write("Game", "HighScore2", "50");
  ini.Write("KeyN", "Left", "65");
  ini.Write("KeyN", "Down", "83");
  ini.Write("KeyN", "Right", "68");
  ini.Write("KeyN", "Rotate", "74");
  ini.Write("KeyN", "Down2", "87");
}

// The first write creates [Game]; the third finds no [KeyN] and appends a blank line and that
// header.
TEST(IniText, AFileFromNothingHoldsBothSectionsInOrder) {
  IniText ini;
  WriteAllSettings(ini);
  EXPECT_EQ(ini.Text(),
            "[Game]\nHighScore=100\nHighScore2=50\n\n"
            "[KeyN]\nLeft=65\nDown=83\nRight=68\nRotate=74\nDown2=87\n");
}

TEST(IniText, EveryLineItDoesNotOwnSurvives) {
  const std::string user_file =
      "; my settings\r\n"
      "[Video]\r\n"
      "Scale=2\r\n"
      "\r\n"
      "[keyn]\r\n"
      "LEFT = 0x20\r\n"
      "Extra=yes\r\n"
      "\r\n"
      "[Game]\r\n"
      "HighScore=999\r\n";
  IniText ini(user_file);
  // Left is changed in place under the user's own [keyn] and LEFT, losing only the blanks around
  // the equals sign. Down has no line yet, so it follows Extra=yes, the section's last entry, and
  // the remaining keys queue up behind it.
  WriteAllSettings(ini);
  EXPECT_EQ(ini.Text(),
            "; my settings\r\n"
            "[Video]\r\n"
            "Scale=2\r\n"
            "\r\n"
            "[keyn]\r\n"
            "LEFT=65\r\n"
            "Extra=yes\r\n"
            "Down=83\r\n"
            "Right=68\r\n"
            "Rotate=74\r\n"
            "Down2=87\r\n"
            "\r\n"
            "[Game]\r\n"
            "HighScore=100\r\n"
            "HighScore2=50\r\n");
}

// On the second pass each entry is found and rewritten with the value it has, so nothing may be
// added, moved or respaced.
TEST(IniText, WritingTwiceChangesNothingMore) {
  IniText ini;
  WriteAllSettings(ini);
  const std::string once = ini.Text();
  WriteAllSettings(ini);
  EXPECT_EQ(ini.Text(), once);
}

// These would not read back as written: "1\n[Evil]" would start a new section, "High=Score" would
// split at its equals sign, ";High" would turn into a comment, and outer blanks would be trimmed
// from a name.
TEST(IniText, RefusesWhatNoLineCouldHold) {
  struct Bad {
    const char* section;
    const char* key;
    const char* value;
  };
  const Bad kBad[] = {
      {"Game", "HighScore", "1\n[Evil]"},
      {"Game", "HighScore", "1\r2"},
      {"Ga]me", "HighScore", "1"},
      {"", "HighScore", "1"},
      {" Game", "HighScore", "1"},
      {"Game", "High=Score", "1"},
      {"Game", "", "1"},
      {"Game", "[High", "1"},
      {"Game", ";High", "1"},
      {"Game", "High ", "1"},
      {"Ga\nme", "High", "1"},
      {"Game", "Hi\ngh", "1"},
  };
  for (const auto& bad : kBad) {
    IniText ini("[Game]\n");
    EXPECT_THROW(ini.Write(bad.section, bad.key, bad.value), std::invalid_argument)
        << bad.section << " / " << bad.key << " / " << bad.value;
    // The check has to come before the edit: a refused write leaves the text as it was.
    EXPECT_EQ(ini.Text(), "[Game]\n");
  }
}

struct NumberCase {
  const char* text;
  std::optional<std::int32_t> expected;
};

// Decimal must lie in the int32 range, but hexadecimal is taken as a 32-bit pattern: 0xFFFFFFFF is
// -1 and 0x80000000 is INT32_MIN, while 0x100000000 needs a 33rd bit and is refused. Leading zeros
// do not count towards that width. A sign goes with decimal only.
TEST(ParseProfileInteger, TakesDecimalAndHexadecimal) {
  const NumberCase kCases[] = {
      {"65", 65},
      {"0", 0},
      {"007", 7},
      {"+5", 5},
      {"-1", -1},
      {"65601", 65601},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"0x20", 32},
      {"0X41", 65},
      {"0xff", 255},
      {"0x0000000041", 65},
      {"0x7FFFFFFF", 2147483647},
      {"0xFFFFFFFF", -1},
      {"0x80000000", INT32_MIN},
      {"0x100000000", std::nullopt},
      {"0x", std::nullopt},
      {"0x-1", std::nullopt},
      {"0x+1", std::nullopt},
      {"0xG", std::nullopt},
      {"-0x20", std::nullopt},
      {"$20", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"12a", std::nullopt},
      {"1.5", std::nullopt},
      {"A", std::nullopt},
  };
  for (const auto& c : kCases) {
    // The quotes make an empty text or a stray blank visible in the failure message.
    EXPECT_EQ(ParseProfileInteger(c.text), c.expected) << '"' << c.text << '"';
  }
}

// Leading zeros do not mean octal: "0012" is 12, not 10. The whole text must be a number, so
// "0x20" is refused rather than read as 0 up to the x, and a value out of range gives nullopt
// instead of the nearest limit.
TEST(ParseDecimalInt32, TakesSignedDecimalOnly) {
  const NumberCase kCases[] = {
      {"100", 100},
      {"50", 50},
      {"0", 0},
      {"-0", 0},
      {"+7", 7},
      {"-5", -5},
      {"0012", 12},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"99999999999", std::nullopt},
      {"0x20", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"+-5", std::nullopt},
      {"1e3", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ParseDecimalInt32(c.text), c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace veldran
