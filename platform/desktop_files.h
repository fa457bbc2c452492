// The player's files on the real desktop: the single-instance guard, the
// program folder, the settings text and the replays kept. Nothing of SDL but
// the executable's folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "file_locations.h"
#include "game_files.h"
#include "instance_lock.h"

namespace veldran {

class DesktopFiles final : public GameFiles {
 public:
  InstanceGuard TakeInstanceGuard(std::string_view name) override;
  void ReleaseInstanceGuard() override;

  std::string ProgramDir() override;
  std::string TileSheetPath() override;
  std::string SettingsPath() override;
  bool FileExists(const std::string& path) override;
  std::optional<std::string> ReadSettingsText() override;
  void WriteSettingsText(std::string_view text) override;
  void KeepReplay(const Replay& replay) override;
  std::string ReplayFolder() override;
  void ClearUnfinishedSaves() override;

 private:
  const FileLocations& Locations();

  std::optional<FileLocations> locations_;
  bool replayFailureReported_ = false;
  std::optional<InstanceLock> guard_;
};

}  // namespace veldran
