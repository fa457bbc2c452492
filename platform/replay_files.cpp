// The player's replays on disk: each written whole or not at all, and the
// shelf kept within its bounds.
#include <chrono>
#include <string>
#include <vector>

#include "hall_of_fame.h"
#include "replay_shelf.h"
#include "sdl_platform.h"
#include "shelf_folder.h"

namespace veldran {

// Only a copy that holds the single-copy guard records games, so nothing
// else writes here meanwhile.
void SdlPlatform::KeepReplay(const Replay& replay) {
  const std::string folder = Locations().replayFolder;
  try {
    if (folder.empty()) {
      throw FileError("there is no place for them: neither XDG_DATA_HOME nor HOME names a folder");
    }
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const ShelfRules rules{
        [&folder](const std::vector<std::string>& names, const std::string& added) {
          // What the Records screen ranks stays, whatever better claims the
          // names make.
          const HallOfFame fame = ProveHallOfFame(names, [&folder](const std::string& name) {
            return ReadShelfFile(folder, name, kReplayFileLimit);
          });
          std::vector<std::string> ranked;
          for (const FameTable& table : fame.tables) {
            for (const FameEntry& entry : table.entries) {
              ranked.push_back(entry.file);
            }
          }
          return ReplaysToRemove(names, kRecentReplaysKept, added, kBestReplaysKept, ranked);
        },
        [](std::string_view name) { return ParseReplayFileName(name).has_value(); }};
    PutOnShelf(folder, Locations().homeFolder, ReplayFileName(now.count(), replay),
               EncodeReplay(replay), rules);
  } catch (const FileError& e) {
    if (!replayFailureReported_) {
      replayFailureReported_ = true;
      Remark(std::string("the game's replays cannot be kept: ") + e.what());
    }
  }
}

std::vector<std::string> SdlPlatform::ShelvedReplays() {
  const std::string& folder = Locations().replayFolder;
  return folder.empty() ? std::vector<std::string>{} : ShelfNames(folder);
}

std::optional<std::string> SdlPlatform::ReadShelvedReplay(const std::string& name) {
  const std::string& folder = Locations().replayFolder;
  if (folder.empty()) {
    return std::nullopt;
  }
  return ReadShelfFile(folder, name, kReplayFileLimit);
}

}  // namespace veldran
