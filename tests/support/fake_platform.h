// The desktop in memory: the settings file is a string, the tile sheet a
// picture, the font a box font, and every picture and message the window
// hands out is kept for the test to look at.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap.h"
#include "box_font.h"
#include "pictures.h"
#include "shell_platform.h"

namespace veldran::test {

class FakePlatform : public ShellPlatform {
 public:
  InstanceGuard TakeInstanceGuard(std::string_view) override { return {GuardOutcome::Taken, {}}; }
  void ReleaseInstanceGuard() override {}
  std::string ProgramDir() override { return programDir; }
  std::string TileSheetPath() override;
  std::string SettingsPath() override;
  bool FileExists(const std::string&) override { return true; }
  // The tile sheet, whatever the path; throws tileSheetError when that is set.
  Bitmap LoadBitmap(const std::string& path) override;
  // `settings`, or FileError naming the file when readError is set.
  std::optional<std::string> ReadSettingsText() override;
  // Replaces `settings`, or, when writeError is set, throws FileError naming
  // the file and leaves `settings` as it was, as the real store does.
  void WriteSettingsText(std::string_view text) override;
  void ClearUnfinishedSaves() override { ++clearedSaves; }
  void KeepReplay(const Replay& replay) override { replays.push_back(replay); }
  std::string ReplayFolder() override { return ProgramDir() + "replays"; }
  TextRasterizer& Font() override { return *font; }
  void ShowPicture(const Bitmap& picture) override;
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  void Remark(std::string_view text) override { remarks.emplace_back(text); }
  // Creates the window and returns at once.
  int RunWindow(GameWindow& window) override;

  std::string programDir = "/nonexistent/veldran/";

  // The settings file's whole text; nullopt while there is no file.
  std::optional<std::string> settings;
  // When not empty, why reading or writing the settings file fails.
  std::string readError;
  std::string writeError;
  int settingsReads = 0;
  int settingsWrites = 0;  // successful ones
  int clearedSaves = 0;

  Bitmap tileSheet = MakeTileSheet();
  std::string tileSheetError;
  std::vector<std::string> loadedPaths;

  BoxFont boxFont;
  TextRasterizer* font = &boxFont;

  int handOvers = 0;
  Bitmap shown;
  std::vector<std::string> messages;
  std::vector<std::string> remarks;
  std::vector<Replay> replays;
};

}  // namespace veldran::test
