// The game: the command line, then the window with the real desktop, clock
// and dice, then a display for it.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "clock_sources.h"
#include "digit_dice.h"
#include "language.h"
#include "main_form.h"
#include "options.h"
#include "process_start.h"
#include "replay_commands.h"
#include "replay_recorder.h"
#include "sdl_platform.h"
#include "standard_error.h"
#include "standard_output.h"
#include "startup.h"

namespace {

// As the GNU tools do: output that did not arrive is an error.
int Print(const std::string& text) {
  const std::string error = veldran::WriteAndClose(stdout, text);
  if (error.empty()) {
    return veldran::kExitOk;
  }
  veldran::SayOnStandardError("write error: " + error);
  return veldran::kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  veldran::OpenMissingStandardStreams();  // before anything else takes 0, 1 or 2
  veldran::IgnoreBrokenPipes();
  veldran::EndForkedChildrenWithTheProcess();
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const veldran::CommandLine line = veldran::ParseCommandLine(args);
  // The locale is read from its variables, never through setlocale: a
  // locale that is not installed still names the player's language.
  const veldran::LanguageSources languages{
      line.language, veldran::LanguageOfLocale(veldran::LocaleFromEnvironment())};
  veldran::SdlPlatform platform;
  platform.SetScaleRequest(line.scale);
  platform.SetFullscreenRequest(line.fullscreen);
  platform.SetMuteRequest(line.mute);
  switch (line.action) {
    case veldran::CommandAction::ShowHelp:
      return Print(veldran::HelpText(platform.SettingsPath()));
    case veldran::CommandAction::ShowVersion:
      return Print(veldran::VersionText() + "\n");
    case veldran::CommandAction::Refuse:
      veldran::SayOnStandardError(line.error);
      std::fputs(veldran::UsageText().c_str(), stderr);
      return veldran::kExitBadCommandLine;
    case veldran::CommandAction::VerifyReplay:
      return veldran::VerifyReplayFile(line.replayFile);
    case veldran::CommandAction::ShowRecords:
      return veldran::PrintRecords(platform);
    case veldran::CommandAction::WatchReplay:
      return veldran::WatchReplayFile(platform, line.replayFile, languages);
    case veldran::CommandAction::Play:
      break;
  }
  veldran::SteadyDayClock clock;
  veldran::DigitDice dice(veldran::SeedFromClock());
  veldran::ReplayRecorder recorder(dice, veldran::kGameVersion);
  veldran::TFrm_Main window({platform, platform.Sounds()}, clock, dice,
                            veldran::WindowRole::PlayAndRecord(recorder), languages);
  // Before the lock and every file: without a display the game would run
  // unseen and keep the player's next start out.
  if (!platform.OpenDisplay(&window)) {
    return veldran::kExitFailure;
  }
  return veldran::RunStartup(platform, window, languages.BeforeSettings());
}
