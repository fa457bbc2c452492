// --verify-replay and --replay.
#include "replay_commands.h"

#include <cstdio>
#include <optional>

#include "file_store.h"
#include "formats.h"
#include "replay.h"
#include "replay_player.h"
#include "replay_viewer.h"
#include "startup.h"

namespace veldran {
namespace {

// The file, read without waiting on a FIFO or a device, and decoded; nullopt
// after saying on standard error why it cannot be used.
std::optional<Replay> ReadReplay(const std::string& path) {
  try {
    const std::optional<std::string> bytes = ReadRegularFile(path, kReplayFileLimit);
    if (!bytes) {
      std::fprintf(stderr, "veldran: %s: there is no such file\n", path.c_str());
      return std::nullopt;
    }
    return DecodeReplay(*bytes);
  } catch (const FileError& e) {
    std::fprintf(stderr, "veldran: %s\n", e.what());
  } catch (const ReplayError& e) {
    std::fprintf(stderr, "veldran: %s: %s\n", path.c_str(), e.what());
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

int WatchReplayFile(SdlPlatform& platform, const std::string& path) {
  const std::optional<Replay> replay = ReadReplay(path);
  if (!replay) {
    return kExitUnusableReplay;
  }
  if (!platform.OpenDisplay()) {
    return kExitFailure;
  }
  if (!platform.FileExists(platform.TileSheetPath())) {
    platform.ShowMessage(kTileSheetMissingMessage);
    return kExitFailure;
  }
  ReplayViewer viewer(platform, *replay);
  viewer.HearWith(platform.Sounds());
  return platform.RunWindow(viewer);
}

}  // namespace veldran
