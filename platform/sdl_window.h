// The game's one SDL window: opened hidden, shown once the first picture is
// drawn, and showing whatever picture it was handed last, in a window of its
// own size or over the whole screen.
#pragma once

#include <vector>

#include "bitmap.h"
#include "hand_over.h"
#include "sdl_wrap.h"

namespace veldran {

class SdlWindow {
 public:
  // A window of 640 x 480 times `scale` on the given display: at (0, 0) at
  // scale 1, centred when larger. Its pictures go through the window's
  // surface, or, on a display whose pixels SDL cannot lay out in one (a
  // depth of 30 bits), through a renderer. Throws std::runtime_error with
  // SDL's reason when the window cannot be made or neither can show it a
  // picture.
  SdlWindow(int scale, int display);
  // Whether the pictures go through a renderer rather than the surface.
  bool Rendered() const { return renderer_ != nullptr; }

  void Show();
  bool Shown() const;
  // Fills the screen (the desktop's own mode, never a mode change) or goes
  // back to the window's size and place. The mouse pointer, which the game
  // never uses, is hidden over a full screen. False, with SDL's reason on
  // standard error, when SDL cannot switch.
  bool SetFullscreen(bool fullscreen);
  bool Fullscreen() const;
  // The window's own size at `scale` (kept for when it leaves a full screen).
  void SetScale(int scale);

  // Takes over the parts of `picture` drawn since the last call and puts
  // those of them that changed on the screen; nothing when none changed. A
  // hidden window only takes them over: Repaint shows them with the window.
  void ShowPicture(const Bitmap& picture);
  // Puts the whole of what the window was last handed on the screen again,
  // for an exposed, restored or resized window. `picture` stands in only when
  // SDL has made the window's surface anew, which then holds nothing of ours.
  void Repaint(const Bitmap& picture);
  SDL_Window* Handle() const { return window_.get(); }

  // Where a picture stands in a surface of that size: in a window, at the
  // window's scale or less if the window manager granted less room than
  // asked (a cut picture is worse than a smaller one); over a full screen,
  // at the largest whole scale that fits. Centred, the rest black.
  static Placement PlacementIn(int surfaceWidth, int surfaceHeight, int pictureWidth,
                               int pictureHeight, int windowScale, bool fullscreen);

 private:
  // The window's surface, or null. `fresh` tells that it holds none of the
  // pictures handed over so far; from now on it counts as ours.
  SDL_Surface* Surface(bool& fresh);
  // Black all over, then the whole picture: a new surface holds nothing of ours.
  void TakeOver(const Bitmap& picture, SDL_Surface& surface);
  Placement PlacementFor(const Bitmap& picture, const SDL_Surface& surface) const;

  // Whether the changes are found in a copy of what the surface shows rather
  // than in the surface itself: where the surface holds the picture scaled,
  // or in a format of its own.
  static bool KeepsCopy(const Placement& at, const SDL_Surface& surface);

  // The renderer's side: the picture's changed parts into the texture, and
  // the texture, placed as on a surface, onto the window.
  void RenderPicture(const Bitmap& picture, bool whole);
  void Present(const Bitmap& picture);

  int scale_;
  sdl::WindowPtr window_;
  std::vector<SDL_Rect> changed_;  // kept from frame to frame for its room
  // What the surface shows, at the picture's size, for KeepsCopy; empty
  // otherwise.
  Bitmap shown_;
  // Only where the surface cannot be had: the renderer and a texture of the
  // picture's size.
  sdl::RendererPtr renderer_;
  sdl::TexturePtr texture_;
  bool textureFilled_ = false;  // the whole picture handed over once
};

}  // namespace veldran
