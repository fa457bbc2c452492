// Reading the command line and the texts that explain it.
#include "options.h"

#include <optional>
#include <string>
#include <utility>

#include "language.h"
#include "pads.h"
#include "quote.h"
#include "replay_shelf.h"

namespace veldran {

// Turns the argument words into one CommandLine and builds the version, usage and help texts.
// ParseCommandLine goes through the words from left to right and looks up those that take a value
// in a table, whose functions check the value and store it. A word that cannot be used goes
// through Refuse, which marks the line as refused and ends the parsing. Nothing is printed or
// applied here: main hands the settings to the platform and then acts on the action.
std::string VersionText() {
  return std::string(kGameName) + " " + std::string(kGameVersion);
}
namespace {

constexpr std::string_view kScaleOption = "--scale";

// Returns false so that a taker can record the error and report failure in one return statement.
// What earlier words had set is cleared, because main passes scale, fullscreen and mute to the
// platform before it looks at the action: after "--mute --bogus" mute is false again.
bool Refuse(CommandLine& line, std::string error) {
  line.action = CommandAction::Refuse;
  line.error = std::move(error);
  line.scale.reset();
  line.fullscreen.reset();
  line.language.reset();
  line.mute = false;
  return false;
}

bool TakeScale(CommandLine& line, std::string_view value) {
  const auto scale = ParseScale(value);
  if (!scale) {
    return Refuse(line, "--scale takes 1, 2, 3, 4 or auto, not " + QuotedWord(value));
  }
  // Stored only once parsed, over any earlier value, so a repeated --scale leaves the last one.
  line.scale = scale;
  return true;
}

bool TakeLanguage(CommandLine& line, std::string_view value) {
  line.language = ParseLanguage(value);
  if (!line.language) {
    return Refuse(line, "--lang takes " + LanguageChoices() + ", not " + QuotedWord(value));
  }
  return true;
}

// Shared by both replay options; `option` is the name to show in the complaint, `action` what the
// option asks for.
bool TakeReplay(CommandLine& line, CommandAction action, std::string_view option,
                std::string_view value) {
  // "--replay=" arrives here as an empty value, not as a missing one, so the table's complaint
  // does not cover it.
  if (value.empty()) {
    return Refuse(line, std::string(option) + " needs a replay file");
  }
  // Play means that no replay option has come yet. The same option again passes and its file
  // replaces the earlier one; the other option is refused, in either order.
  if (line.action != CommandAction::Play && line.action != action) {
    return Refuse(line, "--replay and --verify-replay cannot be used together");
  }
  line.action = action;
  line.replayFile = std::string(value);
  return true;
}

// An option that takes a value, as "--name value" or "--name=value".
struct ValueOption {
  std::string_view name;
  const char* missing;  // the complaint when no value follows
  // Returns false after refusing the line; the parser must then stop.
  bool (*take)(CommandLine&, std::string_view option, std::string_view value);
};

// Must stay above kValueOptions: objects of one source file are initialised in order, and the
// table keeps this string's c_str() pointer. The string is const, so the pointer stays good.
const std::string kLanguageMissing = "--lang needs a value: " + LanguageChoices();

// One row gives an option both spellings, "--name value" and "--name=value". The lambdas capture
// nothing, which lets them convert to the plain function pointer in `take`.
const ValueOption kValueOptions[] = {
    {kScaleOption, "--scale needs a value: 1, 2, 3, 4 or auto",
     [](CommandLine& line, std::string_view, std::string_view value) {
       return TakeScale(line, value);
     }},
    {"--lang", kLanguageMissing.c_str(),
     [](CommandLine& line, std::string_view, std::string_view value) {
       return TakeLanguage(line, value);
     }},
    {"--replay", "--replay needs a replay file",
     [](CommandLine& line, std::string_view option, std::string_view value) {
       return TakeReplay(line, CommandAction::WatchReplay, option, value);
     }},
    {"--verify-replay", "--verify-replay needs a replay file",
     [](CommandLine& line, std::string_view option, std::string_view value) {
       return TakeReplay(line, CommandAction::VerifyReplay, option, value);
     }},
};

}  // namespace

// Without arguments the defaults come back, which means Play.
CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  // Help and version are only noted during the loop, so a bad word after --help still refuses the
  // line, and `action` stays free for the check that the two replay options do not meet.
  bool help = false;
  bool version = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view word = args[i];
    const ValueOption* valued = nullptr;
    // Empty optional means that no value followed; an empty string is a value and goes to the
    // option's own check.
    std::optional<std::string_view> value;
    for (const ValueOption& option : kValueOptions) {
      if (word == option.name) {
        valued = &option;
        if (i + 1 < args.size()) {
          // Takes the next word whatever it looks like, even one starting with a dash, and moves
          // `i` past it. `word` keeps the option's name, so the remaining rows are still compared
          // with the name and not with the value.
          value = args[++i];
        }
      } else if (word.starts_with(option.name) && word[option.name.size()] == '=') {
        // An exact match went to the branch above, so `word` is longer than the name here and the
        // index is in range. For "--scale=2" the name has 7 characters, word[7] is '=' and the
        // value starts at 8: "2". "--scaled" has a 'd' there, matches no row and ends as an
        // unknown option.
        valued = &option;
        value = word.substr(option.name.size() + 1);
      }
    }
    if (valued != nullptr) {
      if (!value) {
        Refuse(line, valued->missing);
        return line;
      }
      if (!valued->take(line, valued->name, *value)) {
        return line;
      }
    } else if (word == "--help") {
      help = true;
    } else if (word == "--version") {
      version = true;
    } else if (word == "--fullscreen") {
      line.fullscreen = true;
    } else if (word == "--windowed") {
      line.fullscreen = false;
    } else if (word == "--mute") {
      line.mute = true;
    } else if (word.starts_with("-")) {
      // Also reached by a lone "-" and by "--help=x", since the options without a value match only
      // as whole words.
      Refuse(line, "unknown option " + QuotedWord(word));
      return line;
    } else {
      Refuse(line, "unexpected argument " + QuotedWord(word));
      return line;
    }
  }
  // Runs after every word has passed, and overwrites an action set by a replay option.
  if (help) {
    line.action = CommandAction::ShowHelp;
  } else if (version) {
    line.action = CommandAction::ShowVersion;
  }
  return line;
}

// Serves two readers: main prints it to standard error after a refusal, and HelpText includes it.
std::string UsageText() {
  return "Usage: veldran [--scale N|auto] [--fullscreen|--windowed] [--lang ja|en|de|es]\n"
         "               [--mute] [--replay FILE | --verify-replay FILE]\n"
         "               [--help] [--version]\n";
}

// An empty `settingsPath` stands for no settings file, and the last line then says why.
std::string HelpText(std::string_view settingsPath) {
  // The scales and language codes below are plain text, not derived from the parsers, so a change
  // to what an option accepts has to be made here, in UsageText and in the complaints above.
  std::string text = VersionText() + ", a falling-digits puzzle game.\n\n" + UsageText() +
                     "\n"
                     "Options:\n"
                     "  --scale N     show each pixel of the 640 x 480 picture as an N x N block,\n"
                     "                N from 1 to 4 (also --scale=N)\n"
                     "  --scale auto  the largest N whose window is at most half as tall as the\n"
                     "                screen (the default)\n"
                     "  --fullscreen  fill the screen, the picture as large as it fits, for this\n"
                     "                run (F11 or Alt+Enter switches while playing)\n"
                     "  --windowed    a window, for this run\n"
                     "  --lang ja|en|de|es\n"
                     "                the language of the texts for this run: ja Japanese (the\n"
                     "                game's own), en English, de German, es Spanish\n"
                     "  --mute        no sound, for this run (M switches it while playing)\n"
                     "  --replay FILE show a recorded game in the window, at its own pace\n"
                     "                (Right and Left step it through 1x, 2x, 4x and 8x, Pause\n"
                     "                pauses it, Escape ends it); nothing is written\n"
                     "  --verify-replay FILE\n"
                     "                play a recorded game off screen and check its result:\n"
                     "                prints the mode, score, blocks and ticks; exit status 0\n"
                     "                when reproduced, 1 on a desync, 2 for an unusable file\n"
                     "  --help        print this help and exit\n"
                     "  --version     print the version and exit\n"
                     "\n"
                     "Without --scale, an entry Scale=N or Scale=auto in the section [Display]\n"
                     "of the settings file chooses the scale; a scale too large for the screen\n"
                     "becomes the largest that fits. Without --fullscreen or --windowed, the\n"
                     "game starts as it was when you last switched with F11 (Fullscreen=1 or 0\n"
                     "in [Display]), else in a window.\n"
                     "\n"
                     "Without --lang, Language=ja, Language=en, Language=de or Language=es in\n"
                     "[Display] chooses the language (written only when changed on the\n"
                     "settings screen); without either, the session's locale, read from the first\n"
                     "of LC_ALL, LC_MESSAGES and LANG that is set. If that is unset, C or POSIX\n"
                     "the game speaks Japanese, its own; otherwise the first entry of the list\n"
                     "LANGUAGE that begins with ja, en, de or es, and failing that the language\n"
                     "a locale name beginning with ja, de or es names, English for any other.\n"
                     "\n"
                     "Keys: A left, D right, S down, W drop, J rotate (changed on the title\n"
                     "screen); Escape or Pause pauses a game and resumes it, with a menu over\n"
                     "the board: Resume, Restart, Settings, Quit to title (Up/Down, Return). A\n"
                     "game pauses when its window loses the focus, unless [Game] has\n"
                     "PauseOnFocusLoss=0. F11 or Alt+Enter fills the screen and back. On the\n"
                     "title: F1 help, F2 records, F3 settings; Escape on the mode page goes back.\n"
                     "\n"
                     "The settings screen (F3, or Settings in the pause menu): Language, Sound,\n"
                     "Volume, Window size, Full screen, Pause when the window loses focus, Keys.\n"
                     "Up/Down choose a row, Left/Right change it, Return opens Keys, Escape goes\n"
                     "back. Changes are saved when the window closes, only the entries changed\n"
                     "there; the options above choose for one run and are not saved.\n"
                     "\n"
                     "Sound: M mutes and unmutes it on every screen (unless M is one of the five\n"
                     "keys); the choice is kept as Mute=1 or 0 in the section [Sound], where\n"
                     "Volume=0 to 100 (100 unless set) sets how loud it plays.\n"
                     "\n"
                     "Game controllers (SDL's controller database and\n"
                     "SDL_GAMECONTROLLERCONFIG apply, and a file gamecontrollerdb.txt beside\n"
                     "the settings file is read as well):\n";
  // The controller section comes from the mapping table, so a new row there shows up in the help
  // by itself.
  for (const PadMappingRow& row : kPadMapping) {
    text += "  " + std::string(row.pad) + "\n      " + std::string(row.does) + "\n";
  }
  text +=
      "\n"
      "Every game played to its end, or left by closing the window, is kept as\n"
      "a replay (*.vreplay): the best of each mode and the " +
      std::to_string(kRecentReplaysKept) +
      " most recent\n"
      "others, in replays/ beside a portable copy, else in\n"
      "$XDG_DATA_HOME/veldran/replays (~/.local/share/veldran/replays).\n"
      "\n"
      "Settings file (high scores and keys): ";
  // The literal is wrapped in a string_view so that both arms of the conditional have the same
  // type.
  text += settingsPath.empty() ? std::string_view("(none: neither XDG_CONFIG_HOME nor HOME is set)")
                               : settingsPath;
  text += '\n';
  return text;
}

}  // namespace veldran
