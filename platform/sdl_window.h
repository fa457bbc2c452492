// The game's one SDL window: opened hidden, shown once the first picture is
// drawn, and showing whatever picture it was handed last.
#pragma once

#include "bitmap.h"
#include "sdl_wrap.h"

namespace veldran {

class SdlWindow {
 public:
  // A window of 640 x 480 times `scale` on the given display: at (0, 0) at
  // scale 1, centred when larger. Throws std::runtime_error with SDL's reason
  // when the window cannot be made.
  SdlWindow(int scale, int display);

  void Show();
  bool Shown() const;
  void ShowPicture(const Bitmap& picture);
  SDL_Window* Handle() const { return window_.get(); }

 private:
  int scale_;
  sdl::WindowPtr window_;
};

}  // namespace veldran
