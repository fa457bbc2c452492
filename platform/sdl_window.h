// The game's one SDL window: opened hidden, shown once the first picture is
// drawn, and showing whatever picture it was handed last.
#pragma once

#include "bitmap.h"
#include "sdl_wrap.h"

namespace veldran {

class SdlWindow {
 public:
  // Throws std::runtime_error with SDL's reason when the window cannot be made.
  SdlWindow();

  void Show();
  bool Shown() const;
  void ShowPicture(const Bitmap& picture);
  SDL_Window* Handle() const { return window_.get(); }

 private:
  sdl::WindowPtr window_;
};

}  // namespace veldran
