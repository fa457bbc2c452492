// The player's files on the real desktop: where they are, the guard that keeps
// a second copy out, the settings written crash-safely, and the replays'
// shelf, each replay written whole or not at all.
#include "desktop_files.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "file_kind.h"
#include "file_store.h"
#include "replay_shelf.h"
#include "shelf_folder.h"
#include "standard_error.h"

// Where the install puts the tile sheet, set from the install directories when
// the build is configured.
#ifndef VELDRAN_BIN_TO_DATA
#define VELDRAN_BIN_TO_DATA "../share/veldran"
#endif
#ifndef VELDRAN_DATA_DIR
#define VELDRAN_DATA_DIR "/usr/local/share/veldran"
#endif

namespace veldran {

InstanceGuard DesktopFiles::TakeInstanceGuard(std::string_view name) {
  guard_.emplace(name);
  switch (guard_->State()) {
    case InstanceLock::Outcome::Held:
      return {GuardOutcome::Taken, {}};
    case InstanceLock::Outcome::TakenElsewhere:
      return {GuardOutcome::HeldByAnotherCopy, {}};
    case InstanceLock::Outcome::Failed:
      break;
  }
  return {GuardOutcome::Failed, guard_->Error()};
}

void DesktopFiles::ReleaseInstanceGuard() {
  guard_.reset();
}

std::string DesktopFiles::ProgramDir() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) {
    return "./";
  }
  std::string dir = base;
  SDL_free(base);
  if (dir.empty() || dir.back() != '/') {
    dir += '/';
  }
  return dir;
}

// Decided once: the layout must not change under a running game.
const FileLocations& DesktopFiles::Locations() {
  if (!locations_) {
    LocationFacts facts;
    facts.programDir = ProgramDir();
    facts.binToData = VELDRAN_BIN_TO_DATA;
    facts.dataDir = VELDRAN_DATA_DIR;
    facts.tileSheetName = kTileSheetName;
    facts.settingsName = kSettingsName;
    ReadUserFacts(facts);
    // Anything by the name counts, quietly: a folder or a broken link named
    // block.bmp beside the executable still makes a portable copy, and the
    // start-up check then says what is wrong with it, once.
    locations_ = LocateFiles(facts, AnythingNamed);
  }
  return *locations_;
}

std::string DesktopFiles::TileSheetPath() {
  return Locations().tileSheet;
}

std::string DesktopFiles::SettingsPath() {
  return Locations().settingsFile;
}

// The box keeps its short text; the path and what is wrong with it go to
// standard error, for a folder or a broken link is not plainly "missing".
bool DesktopFiles::FileExists(const std::string& path) {
  const std::string why = WhyNoFile(path);
  if (!why.empty()) {
    SayOnStandardError(path + ": " + why);
  }
  return why.empty();
}

std::optional<std::string> DesktopFiles::ReadSettingsText() {
  const std::string path = SettingsPath();
  if (path.empty()) {
    throw FileError(kNoSettingsPlaceMessage);
  }
  return ReadRegularFile(path, kSettingsFileLimit);
}

// The installed layout's folder may not exist yet: it is made on the first
// write, never merely by reading, and never the home folder it goes in.
void DesktopFiles::WriteSettingsText(std::string_view text) {
  const std::string path = SettingsPath();
  if (path.empty()) {
    throw FileError(kNoSettingsPlaceMessage);
  }
  CreatePrivateFolders(std::filesystem::path(path).parent_path().string(), Locations().homeFolder);
  WriteFileAtomically(path, text);
}

void DesktopFiles::ClearUnfinishedSaves() {
  const std::string path = SettingsPath();
  if (path.empty()) {
    return;  // no settings place at all: nothing of ours to clear
  }
  RemoveLeftoverTemporaryFiles(path);
}

// Only a copy that holds the single-instance guard records games, so nothing
// else writes here meanwhile.
std::string DesktopFiles::ReplayFolder() {
  return Locations().replayFolder;
}

void DesktopFiles::KeepReplay(const Replay& replay) {
  const std::string folder = Locations().replayFolder;
  try {
    if (folder.empty()) {
      throw FileError("there is no place for them: neither XDG_DATA_HOME nor HOME names a folder");
    }
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const ShelfRules rules{
        [](const std::vector<std::string>& names, const std::string& added) {
          return ReplaysToRemove(names, kRecentReplaysKept, added);
        },
        [](std::string_view name) { return ParseReplayFileName(name).has_value(); }};
    PutOnShelf(folder, Locations().homeFolder, ReplayFileName(now.count(), replay),
               EncodeReplay(replay), rules);
  } catch (const FileError& e) {
    if (!replayFailureReported_) {
      replayFailureReported_ = true;
      SayOnStandardError(std::string("the game's replays cannot be kept: ") + e.what());
    }
  }
}

}  // namespace veldran
