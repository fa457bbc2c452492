// The narrow seam between the game and the desktop it runs on. The SDL2 side
// implements it for the real window; tests implement it in memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "bitmap.h"
#include "file_error.h"
#include "game_window.h"
#include "replay.h"
#include "text_rasterizer.h"
#include "version.h"

namespace veldran {

// The window's title and the title of its message boxes.
inline constexpr std::string_view kAppTitle = kGameName;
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

class ShellPlatform {
 public:
  virtual ~ShellPlatform() = default;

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
  // Throws std::runtime_error naming the file and what is wrong with it.
  virtual Bitmap LoadBitmap(const std::string& path) = 0;
  // The settings file's text; nullopt when there is none. Both throw FileError
  // naming the file when it cannot be read (a file over kSettingsFileLimit
  // bytes included) or written; a failed write leaves the old file as it was.
  virtual std::optional<std::string> ReadSettingsText() = 0;
  virtual void WriteSettingsText(std::string_view text) = 0;
  // Keeps the replay of a game played to its end or left by closing the
  // window among the player's replays. Never throws: a replay that cannot be
  // written is reported once, and neither the game nor the settings suffer.
  virtual void KeepReplay(const Replay& replay) = 0;
  // Removes the temporary files that settings writes cut short by a crash or a
  // kill left beside the settings file. Asked only while this copy holds the
  // guard, so no other copy can be in the middle of a write.
  virtual void ClearUnfinishedSaves() = 0;

  // The game's fixed-pitch face.
  virtual TextRasterizer& Font() = 0;
  // Shows this picture in the window until the next call. Only the parts in
  // picture.Drawn() can differ from the picture handed over before; the
  // caller forgets them afterwards.
  virtual void ShowPicture(const Bitmap& picture) = 0;
  // A box titled with the game's name and a single OK button; returns once
  // the player has dismissed it.
  virtual void ShowMessage(std::string_view text) = 0;
  // A remark for whoever started the game from a terminal, on standard error
  // only: nothing the player must stop for.
  virtual void Remark(std::string_view text) = 0;

  // Opens the window, creates it and runs it until it closes; the exit status.
  virtual int RunWindow(GameWindow& window) = 0;
};

}  // namespace veldran
