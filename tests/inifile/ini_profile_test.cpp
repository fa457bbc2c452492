// The INI editor on strings: reads, writes in place, the lines it must keep,
// garbage, huge texts, and the number forms of the profile.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>

#include "ini_profile.h"

namespace veldran::test {
namespace {

using namespace std::string_literals;

// Turns a case's description into a name GoogleTest accepts, which may hold only letters, digits
// and underscores. Descriptions in one table must therefore differ in more than punctuation: "a-b"
// and "a b" would both become a_b, and duplicate names are refused.
std::string TestName(std::string text) {
  for (auto& ch : text) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    if (!std::isalnum(static_cast<unsigned char>(ch))) {
      ch = '_';
    }
  }
  return text;
}

// std::string members, so that cases can hold NUL bytes ("..."s).
struct ReadCase {
  const char* name;
  std::string text;
  const char* section;
  const char* key;
  // nullopt means that the entry does not exist; an empty string means that it exists with nothing
  // after the equals sign. Callers can tell the two apart, so the cases must too.
  std::optional<std::string> expected;
};

// GoogleTest finds this by argument lookup and prints the case's name when a test fails, instead
// of a dump of the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

// Names match without regard to ASCII letter case, and the first matching section is the only one
// searched: a key that stands only in a second [KeyN] is not found. A header without its closing
// bracket is an ordinary line, so it neither opens a section nor ends the current one. Texts with
// NUL bytes need the s suffix, or they would end at the first NUL. In "1\0002" the escape takes
// three octal digits, which leaves the 2 as a character of its own.
const ReadCase kReadCases[] = {
    {"plain", "[Game]\nHighScore=120\n", "Game", "HighScore", "120"},
    {"other letter case", "[game]\nHIGHSCORE=120\n", "GAME", "highscore", "120"},
    {"letters beyond ascii keep their case", "[Sp\xC4]\nX=1\n", "Sp\xE4", "X", std::nullopt},
    {"blanks around names and value", "  [ Game ]  \n  HighScore  =  120  \n", "Game", "HighScore",
     "120"},
    {"tabs around the value", "[Game]\nHighScore=\t 120 \t\n", "Game", "HighScore", "120"},
    {"crlf lines", "[Game]\r\nHighScore=120\r\n", "Game", "HighScore", "120"},
    {"lone cr lines", "[Game]\rHighScore=120\rHighScore2=7\r", "Game", "HighScore2", "7"},
    {"mixed line ends", "; x\r\n[Other]\ra=1\n[Game]\r\nHighScore=120\rHighScore2=5\n", "Game",
     "HighScore2", "5"},
    {"no final newline", "[Game]\nHighScore=120", "Game", "HighScore", "120"},
    {"utf-8 byte order mark", "\xEF\xBB\xBF[Game]\nHighScore=120\n", "Game", "HighScore", "120"},
    {"text after the header", "[Game] ; scores\nHighScore=120\n", "Game", "HighScore", "120"},
    {"brackets in the text after the header", "[Game] ; the [best] ones\nHighScore=120\n", "Game",
     "HighScore", "120"},
    {"empty value is present", "[Game]\nHighScore=\n", "Game", "HighScore", ""},
    {"blank value is present and empty", "[Game]\nHighScore=  \t\n", "Game", "HighScore", ""},
    {"remark is part of the value", "[Game]\nHighScore=5 ; best\n", "Game", "HighScore",
     "5 ; best"},
    {"value keeps inner equals sign", "[Game]\nHighScore=1=2\n", "Game", "HighScore", "1=2"},
    {"double quotes dropped", "[Game]\nHighScore=\"120\"\n", "Game", "HighScore", "120"},
    {"single quotes dropped", "[Game]\nHighScore='120'\n", "Game", "HighScore", "120"},
    {"quotes inside blanks dropped", "[Game]\nHighScore= \"a b\" \n", "Game", "HighScore", "a b"},
    {"only one pair of quotes dropped", "[Game]\nHighScore=\"\"120\"\"\n", "Game", "HighScore",
     "\"120\""},
    {"mismatched quotes kept", "[Game]\nHighScore=\"120'\n", "Game", "HighScore", "\"120'"},
    {"unmatched quote kept", "[Game]\nHighScore=\"120\n", "Game", "HighScore", "\"120"},
    {"lone quote kept", "[Game]\nHighScore=\"\n", "Game", "HighScore", "\""},
    {"nul bytes in another line", "[Game]\nJunk=a\0b\n\0\nHighScore=120\n"s, "Game", "HighScore",
     "120"},
    {"nul byte in the value", "[Game]\nHighScore=1\0002\n"s, "Game", "HighScore", "1\0002"s},
    {"nul byte in another section's name", "[Ga\0me]\nHighScore=1\n[Game]\nHighScore=2\n"s, "Game",
     "HighScore", "2"},
    {"key in another section", "[Game]\nLeft=1\n[KeyN]\nDown=2\n", "KeyN", "Left", std::nullopt},
    {"missing section", "[Game]\nHighScore=120\n", "KeyN", "Left", std::nullopt},
    {"empty text", "", "Game", "HighScore", std::nullopt},
    {"entry before any section", "HighScore=7\n[Game]\n", "Game", "HighScore", std::nullopt},
    {"comment line", "[KeyN]\n;Left=32\n", "KeyN", "Left", std::nullopt},
    {"line without equals sign", "[KeyN]\nLeft\n", "KeyN", "Left", std::nullopt},
    {"first of two entries", "[KeyN]\nLeft=1\nLeft=2\n", "KeyN", "Left", "1"},
    {"first of two entries in other case", "[KeyN]\nLEFT=1\nleft=2\n", "KeyN", "Left", "1"},
    {"first of two sections only", "[KeyN]\nDown=1\n[KeyN]\nLeft=2\n", "KeyN", "Left",
     std::nullopt},
    {"first of two sections in other case", "[keyn]\nLeft=1\n[KEYN]\nLeft=2\n", "KeyN", "Left",
     "1"},
    {"name is not a prefix", "[KeyN]\nLeftX=1\n", "KeyN", "Left", std::nullopt},
    {"short key is not the longer one", "[Game]\nHighScore2=5\n", "Game", "HighScore",
     std::nullopt},
    {"longer key is not the short one", "[Game]\nHighScore=5\n", "Game", "HighScore2",
     std::nullopt},
    {"short key after the longer one", "[Game]\nHighScore2=5\nHighScore=7\n", "Game", "HighScore",
     "7"},
    {"section name is not a prefix", "[GameX]\nHighScore=1\n", "Game", "HighScore", std::nullopt},
    {"header without closing bracket", "[KeyN\nLeft=1\n", "KeyN", "Left", std::nullopt},
    {"header without closing bracket ends no section", "[KeyN]\n[Oops\nLeft=1\n", "KeyN", "Left",
     "1"},
};

class IniReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, FindsTheEntry) {
  const auto& c = GetParam();
  // Compares the whole optional, so a missing entry and an empty value cannot pass for each other.
  EXPECT_EQ(IniText(c.text).Read(c.section, c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniReadTest, testing::ValuesIn(kReadCases),
                         [](const auto& instance) { return TestName(instance.param.name); });

// One write, with the complete text before and after it. Comparing whole texts also catches a
// change to a line that the write had no business with.
struct WriteCase {
  const char* name;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
  *out << c.name;
}

// A changed entry keeps its key's spelling and its line end but loses the blanks and quotes around
// the value. A new entry goes behind the section's last entry, ahead of blank lines and remarks
// that lead to the next section, and takes the first line end found in the text. One exception: in
// a lone CR text, a new "Down=83\r" put before an empty "\n" line would fuse with it into one CRLF
// and the empty line would vanish, so the new line ends in "\r\n" there.
const WriteCase kWriteCases[] = {
    {"empty text gets the section", "", "Game", "HighScore", "100", "[Game]\nHighScore=100\n"},
    {"existing entry in its own line", "[Game]\nHighScore=100\nHighScore2=50\n", "Game",
     "HighScore", "250", "[Game]\nHighScore=250\nHighScore2=50\n"},
    {"same value leaves the text alone", "; mine\n[Game]\nHighScore=100\n", "Game", "HighScore",
     "100", "; mine\n[Game]\nHighScore=100\n"},
    {"key keeps its spelling, blanks go", "[game]\n  highscore = 100 \n", "GAME", "HighScore", "7",
     "[game]\nhighscore=7\n"},
    {"quoted value replaced", "[Game]\nHighScore=\"100\"\n", "Game", "HighScore", "5",
     "[Game]\nHighScore=5\n"},
    {"empty value filled", "[Game]\nHighScore=\nX=1\n", "Game", "HighScore", "5",
     "[Game]\nHighScore=5\nX=1\n"},
    {"lines before the first section kept", "HighScore=7\n; top\n[Game]\nHighScore=1\n", "Game",
     "HighScore", "2", "HighScore=7\n; top\n[Game]\nHighScore=2\n"},
    {"crlf kept on the line", "[Game]\r\nHighScore=1\r\nX=2\r\n", "Game", "HighScore", "9",
     "[Game]\r\nHighScore=9\r\nX=2\r\n"},
    {"lone cr kept on the line", "[Game]\rHighScore=1\rX=2\r", "Game", "HighScore", "9",
     "[Game]\rHighScore=9\rX=2\r"},
    {"byte order mark kept", "\xEF\xBB\xBF[Game]\r\nHighScore=1\r\n", "Game", "HighScore", "2",
     "\xEF\xBB\xBF[Game]\r\nHighScore=2\r\n"},
    {"nul bytes in other lines kept", "[Game]\nJunk=\0\0\nHighScore=1\n\0\n"s, "Game", "HighScore",
     "2", "[Game]\nJunk=\0\0\nHighScore=2\n\0\n"s},
    {"missing entry after the section's last entry", "[KeyN]\nLeft=65\n\n; game\n[Game]\n", "KeyN",
     "Down", "83", "[KeyN]\nLeft=65\nDown=83\n\n; game\n[Game]\n"},
    {"missing entry after a bare header", "[KeyN]\n[Game]\n", "KeyN", "Left", "65",
     "[KeyN]\nLeft=65\n[Game]\n"},
    {"missing entry after a header with a remark", "[KeyN] ; keys\n", "KeyN", "Left", "65",
     "[KeyN] ; keys\nLeft=65\n"},
    {"missing entry in a crlf text", "[KeyN]\r\nLeft=65\r\n", "KeyN", "Down", "83",
     "[KeyN]\r\nLeft=65\r\nDown=83\r\n"},
    {"missing entry in a lone cr text", "[KeyN]\rLeft=65\r", "KeyN", "Down", "83",
     "[KeyN]\rLeft=65\rDown=83\r"},
    {"missing entry takes the first line end", "[KeyN]\r\nLeft=65\nRight=68\n", "KeyN", "Down",
     "83", "[KeyN]\r\nLeft=65\nRight=68\nDown=83\r\n"},
    {"lone cr does not swallow an empty lf line", "[KeyN]\rLeft=65\n\n[Game]\r", "KeyN", "Down",
     "83", "[KeyN]\rLeft=65\nDown=83\r\n\n[Game]\r"},
    {"missing entry at an unterminated end", "[KeyN]\nLeft=65", "KeyN", "Down", "83",
     "[KeyN]\nLeft=65\nDown=83\n"},
    {"missing entry at an unterminated crlf end", "[KeyN]\r\nLeft=65", "KeyN", "Down", "83",
     "[KeyN]\r\nLeft=65\r\nDown=83\r\n"},
    {"missing entry at an unterminated header", "[KeyN]", "KeyN", "Left", "65",
     "[KeyN]\nLeft=65\n"},
    {"short key added beside the longer one", "[Game]\nHighScore2=50\n", "Game", "HighScore", "100",
     "[Game]\nHighScore2=50\nHighScore=100\n"},
    {"longer key added beside the short one", "[Game]\nHighScore=100\n", "Game", "HighScore2", "50",
     "[Game]\nHighScore=100\nHighScore2=50\n"},
    {"missing section at the end", "[Mine]\na=b\n", "Game", "HighScore", "1",
     "[Mine]\na=b\n[Game]\nHighScore=1\n"},
    {"missing section after a blank line", "[Mine]\na=b\n\n", "Game", "HighScore", "1",
     "[Mine]\na=b\n\n[Game]\nHighScore=1\n"},
    {"missing section at an unterminated end", "; note", "Game", "HighScore", "1",
     "; note\n[Game]\nHighScore=1\n"},
    {"missing section in a crlf text", "[Mine]\r\na=b\r\n", "Game", "HighScore", "1",
     "[Mine]\r\na=b\r\n[Game]\r\nHighScore=1\r\n"},
    {"missing section in a lone cr text", "[Mine]\ra=b\r", "Game", "HighScore", "1",
     "[Mine]\ra=b\r[Game]\rHighScore=1\r"},
    {"section name is not a prefix", "[GameX]\nHighScore=1\n", "Game", "HighScore", "2",
     "[GameX]\nHighScore=1\n[Game]\nHighScore=2\n"},
    {"byte order mark alone", "\xEF\xBB\xBF", "Game", "HighScore", "1",
     "\xEF\xBB\xBF[Game]\nHighScore=1\n"},
    {"only the first of two entries", "[KeyN]\nLeft=1\nLeft=2\n", "KeyN", "Left", "3",
     "[KeyN]\nLeft=3\nLeft=2\n"},
    {"only the first of two sections", "[KeyN]\nDown=1\n[KeyN]\nLeft=2\n", "KeyN", "Left", "3",
     "[KeyN]\nDown=1\nLeft=3\n[KeyN]\nLeft=2\n"},
    {"comment that looks like the entry stays", "[KeyN]\n;Left=32\n", "KeyN", "Left", "65",
     "[KeyN]\n;Left=32\nLeft=65\n"},
    {"entry before any section is not the section's", "Left=1\n[KeyN]\n", "KeyN", "Left", "65",
     "Left=1\n[KeyN]\nLeft=65\n"},
    {"empty value", "[Game]\nHighScore=1\n", "Game", "HighScore", "", "[Game]\nHighScore=\n"},
    {"value with a remark", "[Game]\nHighScore=1\n", "Game", "HighScore", "5 ; best",
     "[Game]\nHighScore=5 ; best\n"},
};

class IniWriteTest : public testing::TestWithParam<WriteCase> {};

// Reading the value back after the text comparison shows that Write and Read agree on which entry
// is meant, also where a section or key occurs twice.
TEST_P(IniWriteTest, EditsInPlace) {
  const auto& c = GetParam();
  IniText ini(c.before);
  ini.Write(c.section, c.key, c.value);
  EXPECT_EQ(ini.Text(), c.after);
  EXPECT_EQ(ini.Read(c.section, c.key), c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniWriteTest, testing::ValuesIn(kWriteCases),
                         [](const auto& instance) { return TestName(instance.param.name); });

// The order of the calls decides the layout of a new text: a section is created by the first write
// into it, and each further key lands behind the one before. The tests that use this helper spell
// out the resulting order.
void WriteAllSettings(IniText& ini) {
  ini.Write("Game", "HighScore", "100");
  ini.Write("Game", "HighScore2", "50");
  ini.Write("KeyN", "Left", "65");
  ini.Write("KeyN", "Down", "83");
  ini.Write("KeyN", "Right", "68");
  ini.Write("KeyN", "Rotate", "74");
  ini.Write("KeyN", "Down2", "87");
}

TEST(IniText, AFileFromNothingHoldsBothSectionsInOrder) {
  IniText ini;
  WriteAllSettings(ini);
  EXPECT_EQ(ini.Text(),
            "[Game]\nHighScore=100\nHighScore2=50\n"
            "[KeyN]\nLeft=65\nDown=83\nRight=68\nRotate=74\nDown2=87\n");
}

// The sections here stand in the opposite order to the writes, and [keyn] differs in letter case.
// Both must be found and not added again: LEFT keeps its spelling, the new keys go between
// Extra=yes and the blank line, and only HighScore2 is new in [Game].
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

TEST(IniText, WritingTwiceChangesNothingMore) {
  IniText ini;
  WriteAllSettings(ini);
  // A copy is needed, since the second round of writes works on the same object.
  const std::string once = ini.Text();
  WriteAllSettings(ini);
  EXPECT_EQ(ini.Text(), once);
}

// True when `after` is `before` with one run of bytes put in or one run replaced
// by another that holds no line end, i.e. no line of `before` was lost or changed
// apart from the one written.
bool OnlyOneLineTouched(const std::string& before, const std::string& after) {
  // Length of the common start of both texts. What lies between it and the common end is the part
  // that changed.
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
    ++prefix;
  }
  // The common end may only use bytes that the common start has not taken. Without that limit "aa"
  // against "aaa" would count two bytes from each side, and the unsigned subtraction below would
  // wrap around.
  std::size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  // Only the bytes taken out are checked for line ends, because an added line or section brings
  // line ends of its own. From "a=1\n" to "a=25\n" the start is 2 bytes and the end 1, so "1" was
  // removed and the check passes. Had a whole line disappeared, its line end would be among the
  // removed bytes.
  const auto removed = before.substr(prefix, before.size() - prefix - suffix);
  return removed.find_first_of("\r\n") == std::string::npos;
}

// Binary garbage made of the pieces INI lines are built from, so that sections
// and entries of the written names turn up now and then, in any letter case.
TEST(IniText, GarbageIsReadAndKept) {
  // The NUL piece needs the s suffix, since a plain "\0" would convert to an empty string. Some
  // pieces are only half a construct, such as "[KeyN" without its bracket or a lone "\r", so that
  // chance joins them into valid and broken lines alike.
  const std::string pieces[] = {"[ga]", "[ GA ]", "[KeyN", "e=",   " E =", "=",           "\r",
                                "\n",   "\r\n",   "\0"s,   "\xFF", "\"",   "'",           ";",
                                "[",    "]",      " ",     "\t",   "x",    "\xEF\xBB\xBF"};
  // The standard fixes the output of mt19937 for a given seed, so the seed number in a failure
  // message is enough to build the same text again.
  for (unsigned seed = 1; seed <= 50; ++seed) {
    std::mt19937 random(seed);
    std::string text;
    for (int i = 0; i < 2000; ++i) {
      text += pieces[random() % std::size(pieces)];
    }
    IniText ini(text);
    // The three writes build on each other in one text. The last names the same entry as the first
    // in other letter case, so it has to replace the 5 and not add a second entry. Naming
    // std::tuple turns the literals into const char*, which gives the elements of the list the one
    // type it needs.
    for (const auto& [section, key, value] :
         {std::tuple{"ga", "e", "5"}, std::tuple{"Game", "HighScore", "100"},
          std::tuple{"GA", "E", "a b"}}) {
      // Taken anew for each write, because the check allows for a single edit between the two
      // texts.
      const std::string before = ini.Text();
      ini.Write(section, key, value);
      EXPECT_EQ(ini.Read(section, key), value) << "seed " << seed;
      EXPECT_TRUE(OnlyOneLineTouched(before, ini.Text())) << "seed " << seed;
    }
  }
}

// Read and Write must stay linear in the size of the text: a quadratic walk would
// not finish these within the test run.
TEST(IniText, CopesWithAHugeText) {
  // 30 * 2^20 bytes, or 31,457,280. Each of the three texts strains something else: millions of
  // short entries, one enormous value, and a single line of equals signs with neither section nor
  // line end.
  constexpr std::size_t kSize = 30u << 20;
  const std::string short_lines = [] {
    std::string text = "[Game]\n";
    // The loop adds four bytes at a time and can end up to three bytes past kSize, so the spare 16
    // spare the string a reallocation.
    text.reserve(kSize + 16);
    while (text.size() < kSize) {
      text += "k=v\n";
    }
    return text;
  }();
  const std::string one_line = "[Game]\nJunk=" + std::string(kSize, 'x');
  const std::string no_line_end(kSize, '=');

  // Iterates over pointers, since a braced list of strings would copy all three texts.
  for (const auto* text : {&short_lines, &one_line, &no_line_end}) {
    IniText ini(*text);
    EXPECT_EQ(ini.Read("Game", "HighScore"), std::nullopt);
    ini.Write("Game", "HighScore", "100");
    ini.Write("KeyN", "Left", "65");
    // The entry exists by now, so this write replaces a value near the end of the text, while the
    // two before it had to add lines.
    ini.Write("Game", "HighScore", "200");
    EXPECT_EQ(ini.Read("Game", "HighScore"), "200");
    EXPECT_EQ(ini.Read("KeyN", "Left"), "65");
    // In all three texts the additions belong at the very end, so the original must still be
    // there, byte for byte, as the start of the result.
    EXPECT_EQ(ini.Text().compare(0, text->size(), *text), 0);
  }
  // The arrow needs a value to be present; the size shows that a value this long comes back uncut.
  EXPECT_EQ(IniText(one_line).Read("Game", "Junk")->size(), kSize);
}

TEST(IniText, RefusesWhatNoLineCouldHold) {
  struct Bad {
    const char* section;
    const char* key;
    const char* value;
  };
  // Each case would read back as something else if it were written. A line end in a value starts a
  // new line, which could even be a header; a bracket ends the section name early; an equals sign
  // in a key moves the split; a key starting with [ or ; looks like a header or a remark. Blanks
  // at the edge of a name are trimmed on reading, so such a name would never match.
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
    // A refused write must leave the text as it was, so the arguments have to be checked before
    // any editing starts.
    EXPECT_EQ(ini.Text(), "[Game]\n");
  }
}

// Shared by the tests of both number parsers; nullopt means that the text is refused.
struct NumberCase {
  const char* text;
  std::optional<std::int32_t> expected;
};

// Hexadecimal digits give the 32-bit pattern, so 0xFFFFFFFF is -1 and 0x80000000 the smallest
// value, while decimal must lie within the signed range and 2147483648 is refused. Leading zeros
// do not count towards the width: 0x0000000041 is 4 * 16 + 1 = 65. A sign goes with decimal only,
// and blanks or trailing characters make the whole text invalid.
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
    EXPECT_EQ(ParseProfileInteger(c.text), c.expected) << '"' << c.text << '"';
  }
}

// The whole text must be the number. A value with a remark, which IniText reads as "5 ; best", is
// therefore refused and not cut down to 5, and 0x20 does not pass as 0 with something behind it.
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
      {"5 ; best", std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ParseDecimalInt32(c.text), c.expected) << '"' << c.text << '"';
  }
}

// A damaged value in a message: 40 bytes at most, never half a character, and
// nothing that a terminal would take for a command.
TEST(QuotableValue, CutsOnACharacterBoundary) {
  const std::string forty(40, '7');
  const std::string katakana = "\u30B9";  // three bytes
  // The limit counts bytes of the value, and the three dots come on top. With 39 sevens the
  // katakana would fill bytes 40 to 42, so it is dropped whole and 39 sevens remain; with 37 it
  // ends exactly at 40 and nothing is cut. Of the escape sequence only the control byte becomes a
  // question mark, since the rest is printable. Bytes that form no character are replaced one by
  // one, so two of them give two marks.
  const struct {
    const char* name;
    std::string value;
    std::string shown;
  } kCases[] = {
      {"forty bytes, whole", forty, forty},
      {"one more, cut", forty + "8", forty + "..."},
      {"a character across byte 40", std::string(39, '7') + katakana, std::string(39, '7') + "..."},
      {"a character ending at byte 40", std::string(37, '7') + katakana,
       std::string(37, '7') + katakana},
      {"a control character", "12\x1B[31m", "12?[31m"},
      {"bytes that are no UTF-8", "12\xFF\xE3", "12??"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(QuotableValue(c.value), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace veldran::test
