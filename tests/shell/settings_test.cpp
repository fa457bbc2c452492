// The settings file as the window reads it at creation and writes it at the
// close: defaults, damaged entries and files, what the close may touch, and
// failures on either side. The file is a string of the in-memory desktop; how
// the real file is read and replaced, and how that fails, is the file store's
// own test.
#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <ostream>

#include "ini_profile.h"
#include "shell_fixture.h"

namespace veldran::test {
namespace {

using namespace std::string_literals;
using Mode = TScreenMode;

// Left, Down, Right, Rotate, Down2.
using Keys = std::array<std::uint16_t, 5>;
constexpr Keys kDefaultKeys{65, 83, 68, 74, 87};
constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct Stored {
  std::int32_t highScore;
  std::int32_t highScore2;
  Keys keys;
  bool operator==(const Stored&) const = default;
};
constexpr Stored kDefaults{100, 50, kDefaultKeys};

std::ostream& operator<<(std::ostream& out, const Stored& s) {
  out << "{" << s.highScore << ", " << s.highScore2 << ", keys";
  for (const auto key : s.keys) {
    out << " " << key;
  }
  return out << "}";
}

Stored StoredIn(const TFrm_Main& form) {
  return {form.HighScore,
          form.HighScore2,
          {form.KeyLeft, form.KeyDown, form.KeyRight, form.KeyRotate, form.KeyDown2}};
}

// A complete file, so that a close which changes nothing leaves it byte for byte.
std::string FullFile(const std::string& highScore = "120", const std::string& highScore2 = "60",
                     const std::string& left = "37") {
  return "[Game]\nHighScore=" + highScore + "\nHighScore2=" + highScore2 +
         "\n[KeyN]\nLeft=" + left + "\nDown=40\nRight=39\nRotate=32\nDown2=38\n";
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto stop = text.find_first_of("\r\n", pos);
    if (stop == text.npos) {
      lines.emplace_back(text.substr(pos));
      break;
    }
    lines.emplace_back(text.substr(pos, stop - pos));
    pos = stop + ((text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
  return out;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == text.npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The lines the close may add or rewrite are the two section headers, the
// seven entries and blank lines; every other line must come through the close
// unchanged and in its order.
std::vector<std::string> LinesNotOwned(std::string_view text) {
  if (text.starts_with(kBom)) {
    text.remove_prefix(kBom.size());
  }
  static const std::vector<std::string> kOwned = {"highscore", "highscore2", "left", "down",
                                                  "right",     "rotate",     "down2"};
  std::vector<std::string> kept;
  for (const auto& line : SplitLines(text)) {
    const auto trimmed = TrimBlanks(line);
    const auto lower = Lower(trimmed);
    if (trimmed.empty() || lower == "[game]" || lower == "[keyn]") {
      continue;
    }
    const auto equals = lower.find('=');
    if (equals != lower.npos &&
        std::find(kOwned.begin(), kOwned.end(),
                  std::string(TrimBlanks(std::string_view(lower).substr(0, equals)))) !=
            kOwned.end()) {
      continue;
    }
    kept.push_back(line);
  }
  return kept;
}

std::vector<std::string> NonBlankLines(std::string_view text) {
  std::vector<std::string> lines;
  for (auto& line : SplitLines(text)) {
    if (!TrimBlanks(line).empty()) {
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != text.npos;
}

// Bytes of every value, line ends included, from a fixed seed.
std::string Garbage(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (auto& byte : bytes) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<char>(seed >> 24);
  }
  return bytes;
}

class SettingsTest : public ShellTest {
 protected:
  void WriteSettings(const std::string& text) { platform.settings = text; }
  std::string SettingsText() {
    EXPECT_TRUE(platform.settings.has_value()) << "no settings file";
    return platform.settings.value_or("");
  }
  std::optional<std::string> Entry(const char* section, const char* key) {
    return IniText(SettingsText()).Read(section, key);
  }
  // Plays a game of the mode to its end with the given score and waits for
  // the return to the title, where a new high score is recorded.
  void FinishGame(bool tenMinutes, std::int32_t score) {
    StartGame(tenMinutes);
    Tick(11);
    form.PzlField.FScore = score;
    form.PzlField.FGameOver = true;
    Tick(31);
    ASSERT_EQ(form.FMode, Mode::smTitle);
  }
  // What a later run of the game would read from the file as it is now.
  Stored NextRunReads(std::vector<std::string>* messages = nullptr) {
    FakePlatform next;
    next.settings = platform.settings;
    TFrm_Main later{next, clock, random};
    later.FormCreate();
    if (messages != nullptr) {
      *messages = next.messages;
    }
    return StoredIn(later);
  }
};

TEST_F(SettingsTest, FirstRunUsesDefaultsAndTheCloseCreatesTheFile) {
  Create();
  EXPECT_EQ(StoredIn(form), kDefaults);
  EXPECT_TRUE(platform.messages.empty());

  EXPECT_TRUE(form.FormClose());
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(platform.settingsWrites, 1);
  const std::string text = SettingsText();
  EXPECT_EQ(NonBlankLines(text),
            (std::vector<std::string>{"[Game]", "HighScore=100", "HighScore2=50", "[KeyN]",
                                      "Left=65", "Down=83", "Right=68", "Rotate=74", "Down2=87"}));
  EXPECT_EQ(text.find('\r'), text.npos);
  EXPECT_TRUE(text.ends_with("\n"));
}

// ---------------------------------------------------------------------------
// Reading.

struct ReadCase {
  const char* name;
  std::string text;
  Stored expected;
};
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class SettingsReadTest : public SettingsTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadTest, ReadsTheValues) {
  WriteSettings(GetParam().text);
  Create();
  EXPECT_EQ(StoredIn(form), GetParam().expected);
  EXPECT_TRUE(platform.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsReadTest,
    ::testing::Values(
        ReadCase{"Complete", FullFile(), {120, 60, {37, 40, 39, 32, 38}}},
        ReadCase{"HexKey", "[KeyN]\nLeft=0x20\n", {100, 50, {32, 83, 68, 74, 87}}},
        ReadCase{"KeyAbove16BitsKeepsLowBits", "[KeyN]\nLeft=65601\n", {100, 50, kDefaultKeys}},
        ReadCase{"KeyAbove16BitsGivesAnotherKey",
                 "[KeyN]\nLeft=65568\n",
                 {100, 50, {32, 83, 68, 74, 87}}},
        ReadCase{"NegativeKeyWraps", "[KeyN]\nLeft=-1\n", {100, 50, {65535, 83, 68, 74, 87}}},
        ReadCase{"NamesInOtherLetterCase",
                 "[gAmE]\nhighSCORE=7\nHIGHSCORE2=8\n[keyn]\nleft=37\nDOWN=40\nRiGhT=39\n"
                 "rotate=32\ndown2=38\n",
                 {7, 8, {37, 40, 39, 32, 38}}},
        ReadCase{"KeysThatAreNoNumbersTakeTheirDefaults",
                 "[KeyN]\nLeft=abc\nDown=40\nRight=\nRotate=12x\nDown2=99999999999\n",
                 {100, 50, {65, 40, 68, 74, 87}}},
        ReadCase{"NegativeAndExtremeHighScores",
                 "[Game]\nHighScore=-5\nHighScore2=-2147483648\n",
                 {-5, INT_MIN, kDefaultKeys}},
        ReadCase{"LargestHighScore", "[Game]\nHighScore=2147483647\n", {INT_MAX, 50, kDefaultKeys}},
        ReadCase{"BlanksAndQuotesAroundValues",
                 "[Game]\n  HighScore =  120 \nHighScore2=\"60\"\n[KeyN]\nLeft = 37\n",
                 {120, 60, {37, 83, 68, 74, 87}}},
        ReadCase{"EntriesElsewhereDoNotCount",
                 "HighScore=7\n[Other]\nHighScore2=8\nLeft=1\n[Game]\n;HighScore=9\n", kDefaults},
        ReadCase{"MissingEntriesTakeTheirDefaults",
                 "[Game]\n[KeyN]\nDown=40\n",
                 {100, 50, {65, 40, 68, 74, 87}}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A high score that is no whole decimal 32-bit number is reported, counts as
// the default, and its entry is left alone by the close.
struct BadScoreCase {
  const char* name;
  bool secondEntry;  // HighScore2 instead of HighScore
  std::string value;
};
void PrintTo(const BadScoreCase& c, std::ostream* out) {
  *out << c.name;
}

class BadHighScoreTest : public SettingsTest, public ::testing::WithParamInterface<BadScoreCase> {};

TEST_P(BadHighScoreTest, IsReportedTakesTheDefaultAndStaysInTheFile) {
  const BadScoreCase& c = GetParam();
  const std::string file = c.secondEntry ? FullFile("120", c.value) : FullFile(c.value, "60");
  WriteSettings(file);
  Create();

  ASSERT_EQ(platform.messages.size(), 1u);
  const std::string& message = platform.messages[0];
  EXPECT_TRUE(Contains(message, SettingsPath())) << message;
  EXPECT_TRUE(Contains(message, c.secondEntry ? "HighScore2" : "HighScore")) << message;
  if (!c.secondEntry) {
    EXPECT_FALSE(Contains(message, "HighScore2")) << message;
  }
  EXPECT_TRUE(Contains(message, "\"" + c.value + "\"")) << message;
  EXPECT_EQ(form.HighScore, c.secondEntry ? 120 : 100);
  EXPECT_EQ(form.HighScore2, c.secondEntry ? 50 : 60);
  // The rest of the file was read as usual.
  EXPECT_EQ(form.KeyLeft, 37);
  EXPECT_EQ(form.KeyDown2, 38);

  form.FormClose();
  EXPECT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(SettingsText(), file);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadHighScoreTest,
    ::testing::Values(BadScoreCase{"Letters", false, "abc"}, BadScoreCase{"Empty", false, ""},
                      BadScoreCase{"TrailingLetters", false, "12abc"},
                      BadScoreCase{"BeyondThirtyTwoBits", false, "99999999999"},
                      BadScoreCase{"Hexadecimal", false, "0x10"},
                      BadScoreCase{"Fraction", false, "1.5"},
                      BadScoreCase{"SecondLetters", true, "abc"},
                      BadScoreCase{"SecondEmpty", true, ""},
                      BadScoreCase{"SecondBelowThirtyTwoBits", true, "-2147483649"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Once a game of its mode beats the default that stands in for it, the bad
// entry is replaced; a game of the other mode, or no better score, leaves it.
struct BadScoreGameCase {
  const char* name;
  bool badSecond;
  bool playTenMinutes;
  std::int32_t score;
  const char* highScoreAfter;
  const char* highScore2After;
};
void PrintTo(const BadScoreGameCase& c, std::ostream* out) {
  *out << c.name;
}

class BadHighScoreGameTest : public SettingsTest,
                             public ::testing::WithParamInterface<BadScoreGameCase> {};

TEST_P(BadHighScoreGameTest, EntryIsWrittenOnlyForANewBestOfItsMode) {
  const BadScoreGameCase& c = GetParam();
  WriteSettings(c.badSecond ? FullFile("120", "abc") : FullFile("abc", "60"));
  Create();
  FinishGame(c.playTenMinutes, c.score);
  form.FormClose();
  EXPECT_EQ(Entry("Game", "HighScore"), c.highScoreAfter);
  EXPECT_EQ(Entry("Game", "HighScore2"), c.highScore2After);
}

INSTANTIATE_TEST_SUITE_P(
    Games, BadHighScoreGameTest,
    ::testing::Values(
        BadScoreGameCase{"EndlessBeatsDefault", false, false, 101, "101", "60"},
        BadScoreGameCase{"EndlessEqualsDefault", false, false, 100, "abc", "60"},
        BadScoreGameCase{"TenMinutesDoesNotTouchEndless", false, true, 999, "abc", "999"},
        BadScoreGameCase{"TenMinutesBeatsDefault", true, true, 51, "120", "51"},
        BadScoreGameCase{"EndlessDoesNotTouchTenMinutes", true, false, 999, "999", "abc"}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(SettingsTest, NegativeHighScoreIsBeatenByAGreaterScoreOfItsMode) {
  WriteSettings(FullFile("-5", "-7"));
  Create();
  FinishGame(false, 0);
  EXPECT_EQ(form.HighScore, 0);
  EXPECT_EQ(form.HighScore2, -7);
  form.FormClose();
  EXPECT_EQ(SettingsText(), FullFile("0", "-7"));
}

// ---------------------------------------------------------------------------
// Writing.

// Files that hold all seven entries: the close only rewrites the values, in
// their own lines.
struct CloseCase {
  const char* name;
  std::string before;
  std::optional<std::string> after;  // none: byte for byte as before
};
void PrintTo(const CloseCase& c, std::ostream* out) {
  *out << c.name;
}

class SettingsCloseTest : public SettingsTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SettingsCloseTest, RewritesOnlyTheValues) {
  const CloseCase& c = GetParam();
  WriteSettings(c.before);
  Create();
  form.FormClose();
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(SettingsText(), c.after.value_or(c.before));
  EXPECT_EQ(platform.settingsWrites, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsCloseTest,
    ::testing::Values(
        CloseCase{"KeyAbove16Bits", FullFile("120", "60", "65601"), FullFile("120", "60", "65")},
        CloseCase{"KeyAbove16BitsGivesAnotherKey", FullFile("120", "60", "65568"),
                  FullFile("120", "60", "32")},
        CloseCase{"NegativeKey", FullFile("120", "60", "-1"), FullFile("120", "60", "65535")},
        CloseCase{"HexKey", FullFile("120", "60", "0x20"), FullFile("120", "60", "32")},
        CloseCase{"UserLinesKept",
                  "; my settings\n\n[game]\nhighscore=120\n; best ever\nHighScore2=60\n"
                  "Colour=blue\n\n[Mine]\nfoo = bar \n  odd line  \n\n[KEYN]\nLEFT=37\nDown=40\n"
                  "Right=39\nRotate=32\nDown2=38\n; end",
                  std::nullopt},
        CloseCase{"CrLf",
                  "[Game]\r\nHighScore=120\r\nHighScore2=60\r\n[KeyN]\r\nLeft=37\r\nDown=40\r\n"
                  "Right=39\r\nRotate=32\r\nDown2=38\r\n",
                  std::nullopt},
        CloseCase{"ByteOrderMark", "\xEF\xBB\xBF" + FullFile(), std::nullopt},
        CloseCase{"NulBytesInOtherLines",
                  "[Game]\nJunk=\0\0\nHighScore=120\nHighScore2=60\n\0\n"s +
                      FullFile().substr(FullFile().find("[KeyN]")),
                  std::nullopt},
        CloseCase{"DuplicateSections", FullFile() + "[Game]\nHighScore=9\n[KeyN]\nLeft=1\n",
                  std::nullopt}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(SettingsTest, ChangedValuesReplaceOnlyTheirOwnLines) {
  const std::string before =
      "; mine\n[Game]\nHighScore=120\nColour=blue\nHighScore2=60\n\n[Mine]\nx=1\n"
      "[KeyN]\nLeft=37\nDown=40\nRight=39\nRotate=32\nDown2=38\n";
  WriteSettings(before);
  Create();
  FinishGame(false, 500);
  Press(40);  // the Down key of this file opens the key configuration
  for (const std::uint16_t key : std::initializer_list<std::uint16_t>{65, 40, 39, 38, 32}) {
    Press(key);
  }
  ASSERT_EQ(form.FMode, Mode::smTitle);
  form.FormClose();
  std::string expected = before;
  expected.replace(expected.find("HighScore=120"), 13, "HighScore=500");
  expected.replace(expected.find("Left=37"), 7, "Left=65");
  EXPECT_EQ(SettingsText(), expected);
}

// A game still running does not count; a finished one counts from the moment
// it is over, even when the window closes before the pause on its last
// picture has run out: by the same rule as at the end of the pause.
struct CloseInGameCase {
  const char* name;
  bool tenMinutes;
  std::int32_t score;
  int ticksAfterTheEnd;  // -1: the game is still running
  const char* highScoreAfter;
  const char* highScore2After;
};
void PrintTo(const CloseInGameCase& c, std::ostream* out) {
  *out << c.name;
}

class CloseInGameTest : public SettingsTest,
                        public ::testing::WithParamInterface<CloseInGameCase> {};

TEST_P(CloseInGameTest, CountsTheScoreOnlyOfAFinishedGame) {
  const CloseInGameCase& c = GetParam();
  WriteSettings(FullFile());
  Create();
  StartGame(c.tenMinutes);
  Tick(11);
  form.PzlField.FScore = c.score;
  if (c.ticksAfterTheEnd >= 0) {
    form.PzlField.FGameOver = true;
    Tick(c.ticksAfterTheEnd);
    ASSERT_TRUE(IsPlayMode(form.FMode)) << "the pause is over";
  }
  EXPECT_TRUE(form.FormClose());
  EXPECT_EQ(SettingsText(), FullFile(c.highScoreAfter, c.highScore2After));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CloseInGameTest,
    ::testing::Values(CloseInGameCase{"EndlessRunning", false, 5000, -1, "120", "60"},
                      CloseInGameCase{"TenMinutesRunning", true, 5000, -1, "120", "60"},
                      CloseInGameCase{"EndlessJustOver", false, 5000, 0, "5000", "60"},
                      CloseInGameCase{"EndlessInThePause", false, 121, 29, "121", "60"},
                      CloseInGameCase{"TenMinutesInThePause", true, 61, 15, "120", "61"},
                      CloseInGameCase{"EqualScoreInThePause", false, 120, 15, "120", "60"},
                      CloseInGameCase{"LowerScoreInThePause", true, 59, 15, "120", "60"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Damaged and odd files: nothing breaks, the values are the defaults wherever
// the file gives none, no line the close does not own is lost, and the next
// run reads back what this one had.
struct OddFileCase {
  const char* name;
  std::function<std::string()> make;
  Stored expected;
  std::size_t messages;
  bool crlf = false;  // every line ends in CR LF, and so must the added ones
};
void PrintTo(const OddFileCase& c, std::ostream* out) {
  *out << c.name;
}

class OddFileTest : public SettingsTest, public ::testing::WithParamInterface<OddFileCase> {};

TEST_P(OddFileTest, SurvivesReadAndClose) {
  const OddFileCase& c = GetParam();
  const std::string before = c.make();
  WriteSettings(before);
  Create();
  EXPECT_EQ(platform.messages.size(), c.messages);
  EXPECT_EQ(StoredIn(form), c.expected);

  form.FormClose();
  EXPECT_EQ(platform.messages.size(), c.messages);
  const std::string after = SettingsText();
  EXPECT_TRUE(LinesNotOwned(after) == LinesNotOwned(before)) << "a line of the user's was lost";
  EXPECT_EQ(after.starts_with(kBom), before.starts_with(kBom));
  EXPECT_FALSE(after.substr(kBom.size()).starts_with(kBom));
  if (c.crlf) {
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (after[i] == '\n') {
        ASSERT_TRUE(i > 0 && after[i - 1] == '\r') << "LF without CR at byte " << i;
      }
    }
  }
  std::vector<std::string> laterMessages;
  EXPECT_EQ(NextRunReads(&laterMessages), c.expected);
  EXPECT_EQ(laterMessages.size(), c.messages);
}

std::string LongLines() {
  return ";" + std::string(2'000'000, 'x') + "\n[Mine]\nblob=" + std::string(1'000'000, 'y') +
         "\n[KeyN]\nLeft=" + std::string(100'000, '9') + "\nDown=40\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddFileTest,
    ::testing::Values(
        OddFileCase{"Empty", [] { return ""s; }, kDefaults, 0},
        OddFileCase{"BinaryGarbage", [] { return Garbage(3'000'000, 7); }, kDefaults, 0},
        OddFileCase{"GarbageAroundSections",
                    [] {
                      return "[Game]\nHighScore=7\n" + Garbage(200'000, 11) +
                             "\n[KeyN]\nLeft=37\n" + Garbage(200'000, 13);
                    },
                    Stored{7, 50, {37, 83, 68, 74, 87}}, 0},
        OddFileCase{
            "NulBytes",
            [] { return "[Game]\nJunk=\0\0\nHighScore=7\n\0\n[KeyN]\n\0Left=1\nLeft=37\n"s; },
            Stored{7, 50, {37, 83, 68, 74, 87}}, 0},
        OddFileCase{"ByteOrderMark", [] { return "\xEF\xBB\xBF[Game]\nHighScore=7\n"s; },
                    Stored{7, 50, kDefaultKeys}, 0},
        OddFileCase{"ByteOrderMarkOnly", [] { return "\xEF\xBB\xBF"s; }, kDefaults, 0},
        OddFileCase{"CrLf", [] { return "; mine\r\n[Game]\r\nHighScore=7\r\n[Mine]\r\nx=1\r\n"s; },
                    Stored{7, 50, kDefaultKeys}, 0, true},
        OddFileCase{"LoneCr", [] { return "[Game]\rHighScore=7\r[Mine]\rx=1\r"s; },
                    Stored{7, 50, kDefaultKeys}, 0},
        OddFileCase{"NoFinalLineEnd", [] { return "[Game]\nHighScore=7"s; },
                    Stored{7, 50, kDefaultKeys}, 0},
        OddFileCase{"LongLines", LongLines, Stored{100, 50, {65, 40, 68, 74, 87}}, 0},
        OddFileCase{"LongHighScore",
                    [] { return "[Game]\nHighScore=" + std::string(100'000, '7') + "\n"; },
                    kDefaults, 1},
        OddFileCase{"DuplicateSections",
                    [] {
                      return "[Game]\nHighScore=5\n[KeyN]\nLeft=37\n[Game]\nHighScore=9\n"
                             "HighScore2=8\n[KeyN]\nLeft=38\nDown=40\n"s;
                    },
                    Stored{5, 50, {37, 83, 68, 74, 87}}, 0},
        OddFileCase{"BrokenHeaders", [] { return "[Game\nHighScore=7\n[]\nLeft=1\n]KeyN[\n"s; },
                    kDefaults, 0}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(SettingsTest, LongValueIsShortenedInTheMessage) {
  WriteSettings("[Game]\nHighScore=" + std::string(100'000, '7') + "\n");
  Create();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_LT(platform.messages[0].size(), 1000u);
  EXPECT_TRUE(Contains(platform.messages[0], SettingsPath()));
}

// ---------------------------------------------------------------------------
// Failures.

// The close reads the file again before it writes, so either step may fail:
// the failure is reported once, naming the file, the close completes, and the
// file keeps its old text.
struct CloseFailureCase {
  const char* name;
  bool readFails;  // else the write fails
};
void PrintTo(const CloseFailureCase& c, std::ostream* out) {
  *out << c.name;
}

class CloseFailureTest : public SettingsTest,
                         public ::testing::WithParamInterface<CloseFailureCase> {};

TEST_P(CloseFailureTest, IsReportedOnceAndTheCloseCompletes) {
  WriteSettings(FullFile());
  Create();
  FinishGame(false, 500);
  if (GetParam().readFails) {
    platform.readError = "Permission denied";
  } else {
    platform.writeError = "Read-only file system";
  }

  EXPECT_FALSE(form.FormClose());
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_TRUE(Contains(platform.messages[0], SettingsPath())) << platform.messages[0];
  EXPECT_EQ(platform.settingsWrites, 0);
  EXPECT_EQ(platform.settings, FullFile());
}

INSTANTIATE_TEST_SUITE_P(Steps, CloseFailureTest,
                         ::testing::Values(CloseFailureCase{"ReadFails", true},
                                           CloseFailureCase{"WriteFails", false}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// What cannot be read is not overwritten: this run never saw what it holds.
// Leaving it alone is what the player was told, so the close counts as done.
TEST_F(SettingsTest, UnreadableFileIsReportedAndNeverWritten) {
  platform.readError = "Is a directory";
  Create();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_TRUE(Contains(platform.messages[0], SettingsPath())) << platform.messages[0];
  EXPECT_EQ(StoredIn(form), kDefaults);

  FinishGame(false, 500);
  platform.readError.clear();  // readable by the close: still not to be touched
  EXPECT_TRUE(form.FormClose());
  EXPECT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.settingsWrites, 0);
  EXPECT_EQ(platform.settings, std::nullopt);
}

// ---------------------------------------------------------------------------
// Encodings.

// UTF-16 bytes with the mark, unit by unit.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    out += static_cast<char>(bigEndian ? unit >> 8 : unit & 0xFF);
    out += static_cast<char>(bigEndian ? unit & 0xFF : unit >> 8);
  }
  return out;
}

// A file saved as "Unicode" by a Windows editor is read, and written back in
// the same encoding throughout: never with single-byte lines added to it.
TEST_F(SettingsTest, Utf16FileIsReadAndWrittenBackInUtf16) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    WriteSettings(
        Utf16(u"; ハイスコア\r\n[Game]\r\nHighScore=120\r\n[KeyN]\r\nLeft=37\r\n", bigEndian));
    Create();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(StoredIn(form), (Stored{120, 50, {37, 83, 68, 74, 87}}));

    FinishGame(false, 500);
    EXPECT_TRUE(form.FormClose());
    EXPECT_EQ(SettingsText(),
              Utf16(u"; ハイスコア\r\n[Game]\r\nHighScore=500\r\nHighScore2=50\r\n[KeyN]\r\n"
                    u"Left=37\r\nDown=83\r\nRight=68\r\nRotate=74\r\nDown2=87\r\n",
                    bigEndian));
    EXPECT_EQ(NextRunReads(), (Stored{500, 50, {37, 83, 68, 74, 87}}));
    form.HighScore = 0;  // the next round starts from its own file
  }
}

// A file that says it is UTF-16 (or UTF-32) and is not readable as such is
// left byte for byte, and the player is told why.
struct BadEncodingCase {
  const char* name;
  std::string bytes;
  const char* reason;
};
void PrintTo(const BadEncodingCase& c, std::ostream* out) {
  *out << c.name;
}

class BadEncodingTest : public SettingsTest,
                        public ::testing::WithParamInterface<BadEncodingCase> {};

TEST_P(BadEncodingTest, IsReportedAndLeftAsItIs) {
  const BadEncodingCase& c = GetParam();
  WriteSettings(c.bytes);
  Create();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_TRUE(Contains(platform.messages[0], SettingsPath() + ": it is marked as " + c.reason))
      << platform.messages[0];
  EXPECT_TRUE(Contains(platform.messages[0], "leave this file as it is")) << platform.messages[0];
  EXPECT_EQ(StoredIn(form), kDefaults);
  FinishGame(true, 500);
  EXPECT_TRUE(form.FormClose());
  EXPECT_EQ(SettingsText(), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadEncodingTest,
    ::testing::Values(BadEncodingCase{"OddLength",
                                      Utf16(u"[Game]\r\nHighScore=7\r\n", false) + "\n",
                                      "UTF-16 text but has an odd number of bytes"},
                      BadEncodingCase{"LoneSurrogate",
                                      Utf16(u"[Game]\r\n\xD800HighScore=7\r\n", true),
                                      "UTF-16 text but holds a lone surrogate (D800)"},
                      BadEncodingCase{"Utf32", "\xFF\xFE\0\0[\0\0\0"s, "UTF-32 text"}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace veldran::test
