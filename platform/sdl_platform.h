// The real desktop behind the game's seam: SDL2 for the window, the boxes and
// the pictures, SDL2_ttf for text; the player's files are DesktopFiles'.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "close_rescue.h"
#include "close_signals.h"
#include "continue_signal.h"
#include "desktop_files.h"
#include "pads.h"
#include "sdl_sound.h"
#include "sdl_window.h"
#include "sdl_wrap.h"
#include "shell_platform.h"
#include "window_scale.h"

namespace veldran {

class TtfTextRasterizer;

class SdlPlatform final : public ShellPlatform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;

  // The scale and the full screen from the command line, which win over the
  // settings file for this run.
  void SetScaleRequest(std::optional<ScaleRequest> request) { scaleRequest_ = request; }
  void SetFullscreenRequest(std::optional<bool> request) { fullscreenRequest_ = request; }
  // --mute, and where the window's sounds go: SDL's audio, from the first
  // sound of the run until RunWindow's loop ends.
  void SetMuteRequest(bool mute) { sound_.SetStartsMuted(mute); }
  SoundSeam& Sounds() { return sound_; }
  // Takes over the close signals, then starts SDL's video and makes sure it
  // reaches a display; false (after saying why on standard error) when it
  // does not. Meanwhile finds and opens the face, and draws the glyphs of
  // `firstScreen`'s first screen when given. Reads and writes none of the
  // player's files, so it can run before the single-instance guard. RunWindow
  // calls it when it has not been called.
  bool OpenDisplay(const GameWindow* firstScreen = nullptr);

  // The files part is DesktopFiles', handed on as it is.
  InstanceGuard TakeInstanceGuard(std::string_view name) override {
    return files_.TakeInstanceGuard(name);
  }
  void ReleaseInstanceGuard() override { files_.ReleaseInstanceGuard(); }
  std::string ProgramDir() override { return files_.ProgramDir(); }
  std::string TileSheetPath() override { return files_.TileSheetPath(); }
  std::string SettingsPath() override { return files_.SettingsPath(); }
  bool FileExists(const std::string& path) override { return files_.FileExists(path); }
  std::optional<std::string> ReadSettingsText() override { return files_.ReadSettingsText(); }
  void WriteSettingsText(std::string_view text) override { files_.WriteSettingsText(text); }
  void KeepReplay(const Replay& replay) override { files_.KeepReplay(replay); }
  std::string ReplayFolder() override { return files_.ReplayFolder(); }
  void ClearUnfinishedSaves() override { files_.ClearUnfinishedSaves(); }

  Bitmap LoadBitmap(const std::string& path) override;

  TextRasterizer& Font() override;
  void ShowPicture(const Bitmap& picture) override;
  void ShowMessage(std::string_view text) override;
  void Remark(std::string_view text) override;

  int RunWindow(GameWindow& window) override;

  // From now on messages go to standard error only: nobody may be at the
  // screen, or there is no screen left.
  void StopBoxes();
  // The window's close, which saves the settings; no repeated signal cuts it
  // short. False when the settings were not saved.
  bool CloseWindow(GameWindow& window);

 private:
  struct WindowPlace {
    int scale = 1;
    int display = 0;
  };

  WindowPlace PlaceWindow(const DisplaySettings& settings);
  void OpenPads();
  // Finds and opens the face on the thread beside the video's start.
  void PrepareFace(const GameWindow* firstScreen);
  // CloseWindow's save, whoever makes it.
  bool SaveSettings(GameWindow& window);

  std::optional<ScaleRequest> scaleRequest_;
  std::optional<bool> fullscreenRequest_;
  DesktopFiles files_;
  bool boxes_ = true;
  // In this order: SDL's events outlive the game's signal handlers, which take
  // over SDL's and give them back; those outlive the video, which outlives the
  // window and the font.
  std::optional<sdl::Subsystems> events_;
  std::optional<CloseSignals> signals_;
  std::optional<ContinueSignal> continued_;
  std::optional<sdl::Subsystems> video_;
  std::optional<SdlWindow> window_;
  std::unique_ptr<TtfTextRasterizer> font_;
  // What went wrong finding the face while the display opened: told when the
  // window is about to open, as it always was.
  std::exception_ptr fontError_;
  // Compared, never followed: whose first screen the face has drawn.
  const GameWindow* preparedFor_ = nullptr;
  Pads pads_;
  // While the event loop runs: the save at a signal the display holds up.
  std::optional<CloseRescue> rescue_;
  // Ends before SDL's events: its thread's audio counts on them.
  SdlSound sound_;
};

}  // namespace veldran
