// The desktop of a window nobody sees: no files, no font, no pictures shown.
// A replay checked off screen runs the window on it.
#pragma once

#include "shell_platform.h"

namespace veldran {

class HeadlessPlatform final : public ShellPlatform {
 public:
  InstanceGuard TakeInstanceGuard(std::string_view) override { return {GuardOutcome::Taken, {}}; }
  void ReleaseInstanceGuard() override {}
  std::string ProgramDir() override { return {}; }
  std::string TileSheetPath() override { return {}; }
  std::string SettingsPath() override { return {}; }
  bool FileExists(const std::string&) override { return true; }
  // A blank sheet of the size the game needs.
  Bitmap LoadBitmap(const std::string& path) override;
  std::optional<std::string> ReadSettingsText() override { return std::nullopt; }
  void WriteSettingsText(std::string_view) override {}
  void KeepReplay(const Replay&) override {}
  void ClearUnfinishedSaves() override {}
  TextRasterizer& Font() override { return font_; }
  void ShowPicture(const Bitmap&) override {}
  void ShowMessage(std::string_view) override {}
  void Remark(std::string_view) override {}
  int RunWindow(GameWindow&) override { return 1; }

 private:
  class NoText final : public TextRasterizer {
   public:
    TextMask Render(std::string_view, int) override { return {}; }
  };
  NoText font_;
};

}  // namespace veldran
