// The game's SDL window: made hidden, shown once it has a picture, and given
// each new picture through its surface.
#include "sdl_window.h"

#include <algorithm>

#include "hand_over.h"
#include "main_form.h"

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

void SdlWindow::ShowPicture(const Bitmap& picture) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr) {
    return;
  }
  if (SDL_MUSTLOCK(surface)) {
    SDL_LockSurface(surface);
  }
  // A window manager may have granted less than asked: shrink the scale to
  // what the surface holds rather than show a cut picture.
  const int scale = std::max(1, std::min({scale_, surface->w / std::max(picture.Width(), 1),
                                          surface->h / std::max(picture.Height(), 1)}));
  CopyToSurface(picture, SDL_Rect{0, 0, picture.Width(), picture.Height()}, scale, *surface);
  if (SDL_MUSTLOCK(surface)) {
    SDL_UnlockSurface(surface);
  }
  SDL_UpdateWindowSurface(window_.get());
}

}  // namespace veldran
