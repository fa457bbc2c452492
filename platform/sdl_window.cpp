#include "sdl_window.h"

#include "hand_over.h"
#include "main_form.h"

namespace veldran {

SdlWindow::SdlWindow()
    : window_(sdl::Check(SDL_CreateWindow(kAppTitle.data(), 0, 0, kScreenWidth, kScreenHeight,
                                          SDL_WINDOW_HIDDEN),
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
  if (SDL_MUSTLOCK(surface)) {
    SDL_LockSurface(surface);
  }
  changed_.clear();
  if (fresh) {
    changed_.push_back({0, 0, picture.Width(), picture.Height()});
  } else {
    for (const PixelRect& r : picture.Drawn()) {
      AddChangedParts(picture, {r.x, r.y, r.w, r.h}, scale_, *surface, changed_);
    }
  }
  for (const SDL_Rect& r : changed_) {
    CopyToSurface(picture, r, scale_, *surface);
  }
  if (SDL_MUSTLOCK(surface)) {
    SDL_UnlockSurface(surface);
  }
  if (changed_.empty() || !Shown()) {
    return;
  }
  for (SDL_Rect& r : changed_) {
    r = {r.x * scale_, r.y * scale_, r.w * scale_, r.h * scale_};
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

void SdlWindow::TakeOver(const Bitmap& picture, SDL_Surface& surface) {
  if (SDL_MUSTLOCK(&surface)) {
    SDL_LockSurface(&surface);
  }
  CopyToSurface(picture, {0, 0, picture.Width(), picture.Height()}, scale_, surface);
  if (SDL_MUSTLOCK(&surface)) {
    SDL_UnlockSurface(&surface);
  }
}

}  // namespace veldran
