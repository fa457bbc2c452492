// The real desktop behind the shell's seam: an SDL2 window showing the frames,
// the 50 ms timer loop, keys and focus, message boxes and the start-up checks.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "instance_lock.h"
#include "sdl_wrap.h"
#include "shell_platform.h"
#include "startup.h"

namespace veldran {

class TFrm_Main;
class TtfTextRasterizer;

class SdlPlatform : public ShellPlatform, public StartupHost {
 public:
  SdlPlatform();
  ~SdlPlatform() override;

  // ShellPlatform
  std::string ProgramDir() override;
  Bitmap LoadBitmap(const std::string& path) override;
  TextRasterizer& Font() override;
  void ShowPicture(const Bitmap& picture) override;
  void ShowMessage(std::string_view text) override;

  // StartupHost
  bool TakeInstanceGuard(const char* name) override;
  bool FileExists(const std::string& path) override;
  int RunMainWindow() override;
  void ReleaseInstanceGuard() override;

 private:
  void OpenWindow();
  void RunLoop(TFrm_Main& form);
  bool Dispatch(TFrm_Main& form, const SDL_Event& event);

  std::optional<InstanceLock> guard_;
  std::optional<sdl::Subsystems> video_;  // declared first: outlives the window and font
  sdl::WindowPtr window_;
  std::unique_ptr<TtfTextRasterizer> font_;
};

}  // namespace veldran
