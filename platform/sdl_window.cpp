// The game's SDL window: made hidden, shown once it has a picture, and given
// each new picture through its surface.
#include "sdl_window.h"

#include <algorithm>

#include "game_window.h"  // kScreenWidth, kScreenHeight
#include "hand_over.h"
#include "shell_platform.h"  // kAppTitle

namespace veldran {
namespace {

int Position(int scale, int display) {
  return scale == 1 ? 0 : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

}  // namespace

SdlWindow::SdlWindow(int scale, int display)
    : scale_(scale),
      window_(sdl::Check(
          SDL_CreateWindow(kAppTitle.data(), Position(scale, display), Position(scale, display),
                           kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_HIDDEN),
          "The game window cannot be opened")) {
  // The game reads keys, not typed text; no input method should pop up.
  SDL_StopTextInput();
}

void SdlWindow::Show() {
  SDL_ShowWindow(window_.get());
}

bool SdlWindow::Shown() const {
  return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_SHOWN) != 0;
}

// SDL makes the surface anew when the window's size changes, and may reuse
// the old address for it; the mark in its userdata tells ours from a new one.
SDL_Surface* SdlWindow::Surface(bool& fresh) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  fresh = surface != nullptr && surface->userdata != this;
  if (fresh) {
    surface->userdata = this;
  }
  return surface;
}

void SdlWindow::ShowPicture(const Bitmap& picture) {
  bool fresh = false;
  SDL_Surface* surface = Surface(fresh);
  if (surface == nullptr) {
    return;
  }
  // Each size of window has its own surface, so the scale a surface allows
  // never changes under the pictures it already holds.
  const int scale = ScaleFor(picture, *surface);
  changed_.clear();
  {
    const sdl::SurfaceLock lock(*surface);
    if (fresh) {
      changed_.push_back({0, 0, picture.Width(), picture.Height()});
    } else {
      for (const PixelRect& r : picture.Drawn()) {
        AddChangedParts(picture, {r.x, r.y, r.w, r.h}, scale, *surface, changed_);
      }
    }
    for (const SDL_Rect& r : changed_) {
      CopyToSurface(picture, r, scale, *surface);
    }
  }
  if (changed_.empty() || !Shown()) {
    return;
  }
  for (SDL_Rect& r : changed_) {
    r = {r.x * scale, r.y * scale, r.w * scale, r.h * scale};
  }
  SDL_UpdateWindowSurfaceRects(window_.get(), changed_.data(), static_cast<int>(changed_.size()));
}

void SdlWindow::Repaint(const Bitmap& picture) {
  bool fresh = false;
  SDL_Surface* surface = Surface(fresh);
  if (surface == nullptr) {
    return;
  }
  if (fresh) {
    TakeOver(picture, *surface);
  }
  SDL_UpdateWindowSurface(window_.get());
}

int SdlWindow::ScaleFor(const Bitmap& picture, const SDL_Surface& surface) const {
  return std::max(1, std::min({scale_, surface.w / std::max(picture.Width(), 1),
                               surface.h / std::max(picture.Height(), 1)}));
}

void SdlWindow::TakeOver(const Bitmap& picture, SDL_Surface& surface) {
  const sdl::SurfaceLock lock(surface);
  CopyToSurface(picture, {0, 0, picture.Width(), picture.Height()}, ScaleFor(picture, surface),
                surface);
}

}  // namespace veldran
