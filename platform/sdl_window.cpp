// The game's SDL window: made hidden, shown once it has a picture, and given
// each new picture through its surface.
#include "sdl_window.h"

#include "hand_over.h"
#include "main_form.h"

namespace veldran {

SdlWindow::SdlWindow()
    : window_(sdl::Check(
          SDL_CreateWindow(kAppTitle.data(), 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_HIDDEN),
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
  CopyToSurface(picture, SDL_Rect{0, 0, picture.Width(), picture.Height()}, 1, *surface);
  if (SDL_MUSTLOCK(surface)) {
    SDL_UnlockSurface(surface);
  }
  SDL_UpdateWindowSurface(window_.get());
}

}  // namespace veldran
