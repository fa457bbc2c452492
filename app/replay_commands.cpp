// --verify-replay and --replay.
#include "replay_commands.h"

#include <cstdio>
#include <optional>

#include "file_store.h"
#include "hall_of_fame.h"
#include "number_text.h"
#include "quote.h"
#include "replay.h"
#include "replay_driver.h"
#include "replay_viewer.h"
#include "standard_error.h"
#include "startup.h"

namespace veldran {
namespace {

// A file's name as the command line gave it: it may hold terminal escapes or
// bytes that are no text, so it is quoted as every outside text is.
std::string Named(const std::string& path) {
  constexpr std::size_t kShownBytes = 200;
  return QuotedWord(path, kShownBytes);
}

// The file, read without waiting on a FIFO or a device, and decoded; nullopt
// after saying on standard error why it cannot be used.
std::optional<Replay> ReadReplay(const std::string& path) {
  try {
    const std::optional<std::string> bytes = ReadRegularFile(path, kReplayFileLimit);
    if (!bytes) {
      SayOnStandardError(Named(path) + ": there is no such file");
      return std::nullopt;
    }
    return DecodeReplay(*bytes);
  } catch (const FileError& e) {
    SayOnStandardError("cannot read " + Named(path) + ": " + e.Reason());
  } catch (const ReplayError& e) {
    SayOnStandardError(Named(path) + ": " + e.what());
  }
  return std::nullopt;
}

}  // namespace

int VerifyReplayFile(const std::string& path) {
  const std::optional<Replay> replay = ReadReplay(path);
  if (!replay) {
    return kExitUnusableReplay;
  }
  const ReplayVerdict verdict = VerifyReplay(*replay);
  if (verdict.desyncTick) {
    std::printf("desync at tick %u\n", *verdict.desyncTick);
    return kExitDesync;
  }
  const ReplayResult& r = verdict.reproduced;
  std::printf("%s  score %s  blocks %d  ticks %u%s\n",
              std::string(ReplayModeName(replay->mode)).c_str(), ScoreText(r.score).c_str(),
              r.blocks, r.ticks, r.finished ? "" : "  (unfinished)");
  return kExitOk;
}

int PrintRecords(GameFiles& files) {
  const HallOfFame fame =
      ProveHallOfFame(files.ShelvedReplays(),
                      [&files](const std::string& name) { return files.ReadShelvedReplay(name); });
  std::fputs(HallOfFameText(fame).c_str(), stdout);
  return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
}

int WatchReplayFile(SdlPlatform& platform, const std::string& path,
                    const LanguageSources& languages) {
  const std::optional<Replay> replay = ReadReplay(path);
  if (!replay) {
    return kExitUnusableReplay;
  }
  ReplayViewer viewer({platform, platform.Sounds()}, *replay, languages);
  if (!platform.OpenDisplay(&viewer)) {
    return kExitFailure;
  }
  if (!platform.FileExists(platform.TileSheetPath())) {
    platform.ShowMessage(Translate(languages.BeforeSettings(), kTileSheetMissingMessage));
    return kExitFailure;
  }
  return platform.RunWindow(viewer);
}

}  // namespace veldran
