// The game's command line: veldran [--scale N|auto] [--fullscreen|--windowed]
// [--lang ja|en|de|es] [--mute] [--replay FILE | --verify-replay FILE | --records]
// [--help] [--version].
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "display_settings.h"
#include "version.h"

namespace veldran {

inline constexpr int kExitBadCommandLine = 2;

enum class CommandAction {
  Play,
  ShowHelp,
  ShowVersion,
  WatchReplay,   // --replay: show a recorded game in the window
  VerifyReplay,  // --verify-replay: play it off screen and check its result
  ShowRecords,   // --records: print each mode's proven best games
  Refuse,        // a bad command line; `error` says what is wrong
};

// "VELDRAN 0.14": the name and version as the title screen shows them.
std::string VersionText();

struct CommandLine {
  CommandAction action = CommandAction::Play;
  std::optional<ScaleRequest> scale;  // nullopt: the settings file or auto decides
  std::optional<bool> fullscreen;     // nullopt: the settings file decides
  // A code of LanguageCodes; nullopt: the settings file or the locale decides.
  std::optional<std::string_view> language;
  bool mute = false;       // this run starts muted
  std::string replayFile;  // for WatchReplay and VerifyReplay
  std::string error;
};

// `args` without the program's name. A bad word anywhere refuses the whole
// line, and so do --replay and --verify-replay together; otherwise --help
// wins over --version, which wins over the replays, and the last --scale, the
// last of --fullscreen and --windowed, the last --lang and the last replay
// file count.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

std::string UsageText();
// The usage, the options and this copy's settings file.
std::string HelpText(std::string_view settingsPath);

}  // namespace veldran
