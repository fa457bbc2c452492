// The seam's files part: the single-instance guard, where this copy keeps its
// files, the settings text and the replays kept. The platform reads and
// writes the real ones; tests keep them in memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "file_error.h"
#include "replay.h"

namespace veldran {

// The files the game reads and writes, by name.
inline constexpr const char* kTileSheetName = "block.bmp";
inline constexpr const char* kSettingsName = "veldran.ini";
// The settings file is about a hundred bytes; one far larger is not ours to
// read into memory, let alone to rewrite.
inline constexpr std::size_t kSettingsFileLimit = 1024 * 1024;

enum class GuardOutcome {
  Taken,              // this copy is the only one
  HeldByAnotherCopy,  // another copy of the game runs
  Failed,             // the guard could not be asked; the error says why
};

struct InstanceGuard {
  GuardOutcome outcome = GuardOutcome::Failed;
  std::string error;  // for Failed
};

class GameFiles {
 public:
  virtual ~GameFiles() = default;

  // Start-up: one copy at a time.
  virtual InstanceGuard TakeInstanceGuard(std::string_view name) = 0;
  // Gives the guard back; the system does it too if the process dies.
  virtual void ReleaseInstanceGuard() = 0;

  // The executable's own folder, with a trailing slash.
  virtual std::string ProgramDir() = 0;
  // Where this copy keeps its tile sheet and its settings file.
  virtual std::string TileSheetPath() = 0;
  virtual std::string SettingsPath() = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // The settings file's text; nullopt when there is none. Both throw FileError
  // naming the file when it cannot be read (a file over kSettingsFileLimit
  // bytes included) or written; a failed write leaves the old file as it was.
  virtual std::optional<std::string> ReadSettingsText() = 0;
  virtual void WriteSettingsText(std::string_view text) = 0;
  // Keeps the replay of a game played to its end or left by closing the
  // window among the player's replays. Never throws: a replay that cannot be
  // written is reported once, and neither the game nor the settings suffer.
  virtual void KeepReplay(const Replay& replay) = 0;
  // The folder the replays are kept in, for the player to be told; empty
  // where there is none.
  virtual std::string ReplayFolder() { return {}; }
  // Removes the temporary files that settings writes cut short by a crash or a
  // kill left beside the settings file. Asked only while this copy holds the
  // guard, so no other copy can be in the middle of a write.
  virtual void ClearUnfinishedSaves() = 0;
};

// No files at all: every file is there, and empty; nothing is kept.
class NullFiles final : public GameFiles {
 public:
  InstanceGuard TakeInstanceGuard(std::string_view) override { return {GuardOutcome::Taken, {}}; }
  void ReleaseInstanceGuard() override {}
  std::string ProgramDir() override { return {}; }
  std::string TileSheetPath() override { return {}; }
  std::string SettingsPath() override { return {}; }
  bool FileExists(const std::string&) override { return true; }
  std::optional<std::string> ReadSettingsText() override { return std::nullopt; }
  void WriteSettingsText(std::string_view) override {}
  void KeepReplay(const Replay&) override {}
  void ClearUnfinishedSaves() override {}
};

}  // namespace veldran
