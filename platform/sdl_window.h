// The game's one SDL window: opened hidden, shown once the first picture is
// drawn, and showing whatever picture it was handed last.
#pragma once

#include <vector>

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
  // Takes over the parts of `picture` drawn since the last call and puts
  // those of them that changed on the screen; nothing when none changed. A
  // hidden window only takes them over: Repaint shows them with the window.
  void ShowPicture(const Bitmap& picture);
  // Puts the whole of what the window was last handed on the screen again,
  // for an exposed or restored window. `picture` stands in only when SDL has
  // made the window's surface anew, which then holds nothing of ours.
  void Repaint(const Bitmap& picture);
  SDL_Window* Handle() const { return window_.get(); }

 private:
  // The window's surface, or null. `fresh` tells that it holds none of the
  // pictures handed over so far; from now on it counts as ours.
  SDL_Surface* Surface(bool& fresh);
  void TakeOver(const Bitmap& picture, SDL_Surface& surface);

  // The scale the surface has room for: a window manager may have granted
  // less than asked, and a cut picture is worse than a smaller one.
  int ScaleFor(const Bitmap& picture, const SDL_Surface& surface) const;

  int scale_;
  sdl::WindowPtr window_;
  std::vector<SDL_Rect> changed_;  // kept from frame to frame for its room
};

}  // namespace veldran
