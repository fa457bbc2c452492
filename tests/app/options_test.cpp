// The command line: a table of what each form of it asks for.
#include "options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language.h"

namespace veldran {
namespace {

// A bad word refuses the whole line, even after --help. Otherwise --help beats --version in either
// place, and a repeated --scale keeps its last value, so 1 and then 3 gives Fixed(3). A scale
// given with --version is still reported.
TEST(ParseCommandLineTest, Table) {
  const auto fixed = [](int n) { return std::optional(ScaleRequest::Fixed(n)); };
  const std::optional<ScaleRequest> none;
  const struct {
    std::vector<std::string_view> args;
    CommandAction action;
    std::optional<ScaleRequest> scale;
    const char* error;  // a part of the message, for Refuse
  } cases[] = {
      {{}, CommandAction::Play, none, ""},
      {{"--scale", "2"}, CommandAction::Play, fixed(2), ""},
      {{"--scale=4"}, CommandAction::Play, fixed(4), ""},
      {{"--scale", "1"}, CommandAction::Play, fixed(1), ""},
      {{"--scale", "auto"}, CommandAction::Play, ScaleRequest::Auto(), ""},
      {{"--scale=auto"}, CommandAction::Play, ScaleRequest::Auto(), ""},
      {{"--scale", "1", "--scale=3"}, CommandAction::Play, fixed(3), ""},
      {{"--help"}, CommandAction::ShowHelp, none, ""},
      {{"--version"}, CommandAction::ShowVersion, none, ""},
      {{"--version", "--help"}, CommandAction::ShowHelp, none, ""},
      {{"--scale", "2", "--version"}, CommandAction::ShowVersion, fixed(2), ""},
      // out of range or not a number
      {{"--scale", "0"}, CommandAction::Refuse, none, "\"0\""},
      {{"--scale", "5"}, CommandAction::Refuse, none, "\"5\""},
      {{"--scale=-2"}, CommandAction::Refuse, none, "\"-2\""},
      {{"--scale=1.5"}, CommandAction::Refuse, none, "\"1.5\""},
      {{"--scale="}, CommandAction::Refuse, none, "\"\""},
      // missing value: the next option is not taken for one
      {{"--scale"}, CommandAction::Refuse, none, "needs a value"},
      {{"--scale", "--help"}, CommandAction::Refuse, none, "\"--help\""},
      // unknown
      {{"--bogus"}, CommandAction::Refuse, none, "unknown option \"--bogus\""},
      {{"-h"}, CommandAction::Refuse, none, "unknown option"},
      {{"--scalex"}, CommandAction::Refuse, none, "unknown option"},
      {{"--help", "--full"}, CommandAction::Refuse, none, "\"--full\""},
      {{"game.ini"}, CommandAction::Refuse, none, "unexpected argument \"game.ini\""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto word : c.args) {
      shown += std::string(word) + ' ';
    }
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.scale, c.scale) << shown;
    // An empty expected part is found in any text, so this check says nothing about accepted
    // lines. The next one does: there must be a message exactly when the line is refused.
    EXPECT_NE(line.error.find(c.error), std::string::npos) << shown << "-> " << line.error;
    EXPECT_EQ(line.error.empty(), c.action != CommandAction::Refuse) << shown;
  }
}

// Three states are kept apart: true, false and no value, which means the line asked for neither.
// The later option overrules the earlier one, even with --scale between them.
TEST(ParseCommandLineTest, FullscreenOrWindowedTheLastCounts) {
  const struct {
    std::vector<std::string_view> args;
    std::optional<bool> fullscreen;
  } cases[] = {
      {{}, std::nullopt},
      {{"--fullscreen"}, true},
      {{"--windowed"}, false},
      {{"--fullscreen", "--scale", "2", "--windowed"}, false},
      {{"--windowed", "--fullscreen"}, true},
      {{"--fullscreen", "--bogus"}, std::nullopt},  // refused: nothing is taken
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.args).fullscreen, c.fullscreen) << c.args.size();
  }
}

// Muting is a flag beside the action: it leaves Play and WatchReplay as they are, may be repeated,
// and takes no value, so --mute=1 is refused. After a refusal it is false, although --mute stood
// before the bad word.
TEST(ParseCommandLineTest, MuteForThisRunGoesWithEveryAction) {
  const struct {
    std::vector<std::string_view> args;
    bool mute;
    CommandAction action;
  } cases[] = {
      {{}, false, CommandAction::Play},
      {{"--mute"}, true, CommandAction::Play},
      {{"--mute", "--mute"}, true, CommandAction::Play},
      {{"--replay", "a", "--mute"}, true, CommandAction::WatchReplay},
      {{"--mute", "--bogus"}, false, CommandAction::Refuse},  // refused: nothing is taken
      {{"--mute=1"}, false, CommandAction::Refuse},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.mute, c.mute) << c.args.size();
    EXPECT_EQ(line.action, c.action) << c.args.size();
  }
}

// The file is the next word or what follows the equals sign, where a blank belongs to the name, as
// in "b c.vreplay". Repeating one option keeps the last file, but the two options together are
// refused even for the same file. With --help the action changes while the file stays set.
TEST(ParseCommandLineTest, ReplaysTakeAFileAndGoAlone) {
  const struct {
    std::vector<std::string_view> args;
    CommandAction action;
    const char* file;
    const char* error;
  } cases[] = {
      {{"--replay", "a.vreplay"}, CommandAction::WatchReplay, "a.vreplay", ""},
      {{"--replay=b c.vreplay"}, CommandAction::WatchReplay, "b c.vreplay", ""},
      {{"--verify-replay", "a.vreplay"}, CommandAction::VerifyReplay, "a.vreplay", ""},
      {{"--verify-replay=x", "--verify-replay", "y"}, CommandAction::VerifyReplay, "y", ""},
      {{"--replay", "a", "--scale", "2", "--fullscreen"}, CommandAction::WatchReplay, "a", ""},
      {{"--replay", "a", "--help"}, CommandAction::ShowHelp, "a", ""},
      {{"--replay"}, CommandAction::Refuse, "", "--replay needs a replay file"},
      {{"--replay="}, CommandAction::Refuse, "", "--replay needs a replay file"},
      {{"--replay", "a", "--verify-replay", "a"},
       CommandAction::Refuse,
       "",
       "cannot be used together"},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    // front() needs at least one word, so this table cannot take a row without any.
    EXPECT_EQ(line.action, c.action) << c.args.front();
    // What a refused line leaves in replayFile is not laid down here; the file column of such rows
    // is a filler.
    if (c.action != CommandAction::Refuse) {
      EXPECT_EQ(line.replayFile, c.file);
    }
    EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
  }
}

// Capitals are accepted and reported as small letters, so "EN" gives "en". A full locale name such
// as en_US.UTF-8 is refused, not cut down to its first part. A good --lang is dropped when a later
// word refuses the line.
TEST(ParseCommandLineTest, LanguageIsOneOfTheGamesAndTheLastCounts) {
  const struct {
    std::vector<std::string_view> args;
    std::optional<std::string_view> language;
    const char* error;
  } cases[] = {
      {{}, std::nullopt, ""},
      {{"--lang", "en"}, "en", ""},
      {{"--lang=ja"}, "ja", ""},
      {{"--lang", "EN"}, "en", ""},
      {{"--lang", "ja", "--scale", "2", "--lang=en"}, "en", ""},
      {{"--lang", "en", "--help"}, "en", ""},
      {{"--lang", "de"}, "de", ""},
      {{"--lang=ES"}, "es", ""},
      {{"--lang", "de", "--lang", "es"}, "es", ""},
      {{"--lang", "xx"}, std::nullopt, "--lang takes ja, en, de or es, not \"xx\""},
      {{"--lang="}, std::nullopt, "--lang takes ja, en, de or es, not \"\""},
      {{"--lang", "en_US.UTF-8"}, std::nullopt, "--lang takes ja, en, de or es"},
      {{"--lang"}, std::nullopt, "--lang needs a value: ja, en, de or es"},
      {{"--lang", "en", "--bogus"}, std::nullopt, "unknown option"},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    const std::string shown = c.args.empty() ? "(none)" : std::string(c.args.back());
    EXPECT_EQ(line.language, c.language) << shown;
    // This table has no action column: a row expects a refusal exactly when its error text is not
    // empty. A new row that is to be refused must therefore name some part of the message.
    EXPECT_EQ(line.action == CommandAction::Refuse, *c.error != '\0') << shown;
    EXPECT_NE(line.error.find(c.error), std::string::npos) << shown << " -> " << line.error;
  }
}

// A complaint shows the word it is about, but never as raw bytes a terminal
// would act on.
TEST(ParseCommandLineTest, QuotesWhatIsNotPrintable) {
  // An unprintable byte is shown as a backslash, an x and two capital hex digits: the bell ending
  // the first row becomes \x07, the newline \x0A. FF and FE, which are no UTF-8, are treated
  // alike, while the accented and Japanese letters pass unchanged.
  const struct {
    std::vector<std::string_view> args;
    const char* error;
  } cases[] = {
      {{"--\x1B]2;owned\a"}, "unknown option \"--\\x1B]2;owned\\x07\""},
      {{"--scale", "2\x1B[2J"}, "not \"2\\x1B[2J\""},
      {{"--scale=\xFF\xFE"}, "not \"\\xFF\\xFE\""},
      {{"sp\u00E9l.ini"}, "unexpected argument \"sp\u00E9l.ini\""},
      {{"\u30B9\u30B3\u30A2\n"}, "unexpected argument \"\u30B9\u30B3\u30A2\\x0A\""},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, CommandAction::Refuse) << c.error;
    EXPECT_NE(line.error.find(c.error), std::string::npos) << c.error << " -> " << line.error;
  }
}

// The settings path is handed in, so the test can expect it whole at the end of a line. Parts with
// a line break also pin the layout, such as a button's action standing indented under its name.
TEST(HelpTextTest, UsageOptionsAndThisCopysSettingsFile) {
  const std::string help = HelpText("/home/ann/.config/veldran/veldran.ini");
  for (const char* part :
       {"Usage: veldran [--scale N|auto] [--fullscreen|--windowed] [--lang ja|en|de|es]\n"
        "               [--mute] [--replay FILE | --verify-replay FILE]\n"
        "               [--help] [--version]",
        "--lang ja|en|de|es\n",
        "de German, es Spanish",
        "Language=ja",
        "LC_ALL, LC_MESSAGES and LANG",
        "LANGUAGE",
        "--replay FILE",
        "--verify-replay FILE",
        ".local/share/veldran/replays",
        "--scale N",
        "--scale auto",
        "--fullscreen",
        "--windowed",
        "--help",
        "--version",
        "[Display]",
        "PauseOnFocusLoss=0",
        "D-pad up\n      Drop",
        "gamecontrollerdb.txt",
        "--mute",
        "M mutes and unmutes",
        "[Sound]",
        "Mute=1",
        "Volume=0 to 100",
        "/home/ann/.config/veldran/veldran.ini\n"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part << " missing from:\n" << help;
  }
  // A language added to the build is named where the player looks.
  for (const std::string_view code : LanguageCodes()) {
    const std::string usage = UsageText();
    // Only the first line of the usage text counts here. The codes come from LanguageCodes(), so a
    // language added there fails this test unless both the usage line and the help name it.
    EXPECT_NE(usage.substr(0, usage.find('\n')).find(code), std::string::npos) << code;
    EXPECT_NE(help.find("Language=" + std::string(code)), std::string::npos) << code;
  }
}

}  // namespace
}  // namespace veldran
