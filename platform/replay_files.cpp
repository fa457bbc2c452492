// The player's replays on disk: each written whole or not at all, and the
// shelf kept within its bounds.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "file_locations.h"
#include "file_store.h"
#include "replay_shelf.h"
#include "sdl_platform.h"

namespace veldran {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryInfix = ".tmp-";

// What the shelf lets go, and what writes cut short left behind. Only files
// named as the game names them, and only plain files of this user.
void Prune(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  for (const std::string& name : ReplaysToRemove(names)) {
    const std::string path = folder + "/" + name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == ::geteuid()) {
      ::unlink(path.c_str());
    }
  }
  for (const std::string& name : names) {
    const auto infix = name.find(kTemporaryInfix);
    if (infix != std::string::npos && ParseReplayFileName(name.substr(0, infix))) {
      RemoveLeftoverTemporaryFiles(folder + "/" + name.substr(0, infix));
    }
  }
}

}  // namespace

// Only a copy that holds the single-copy guard records games, so nothing
// else writes here meanwhile.
void SdlPlatform::KeepReplay(const Replay& replay) {
  const std::string folder = Locations().replayFolder;
  try {
    if (folder.empty()) {
      throw FileError("there is no place for them: neither XDG_DATA_HOME nor HOME names a folder");
    }
    CreatePrivateFolders(folder, Locations().homeFolder);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    WriteFileAtomically(folder + "/" + ReplayFileName(now.count(), replay), EncodeReplay(replay));
    Prune(folder);
  } catch (const FileError& e) {
    if (!replayFailureReported_) {
      replayFailureReported_ = true;
      Remark(std::string("the game's replays cannot be kept: ") + e.what());
    }
  }
}

}  // namespace veldran
