// The game's SDL window: made hidden, shown once it has a picture, and given
// each new picture through its surface.
#include "sdl_window.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "game_window.h"     // kScreenWidth, kScreenHeight
#include "shell_platform.h"  // kAppTitle
#include "standard_error.h"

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
  if (SDL_GetWindowSurface(window_.get()) != nullptr) {
    return;
  }
  // SDL's surface knows only the pixel layouts it has a name for; a deep
  // colour display has none. A renderer reaches it another way (GL's own
  // visual, or whatever SDL finds); the picture is drawn into a texture and
  // stretched the way a surface would hold it.
  const std::string surfaceError = SDL_GetError();
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (renderer_ != nullptr) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight));
  }
  if (texture_ == nullptr) {
    SayOnStandardError("no window surface (" + surfaceError + ") and no renderer (" +
                       SDL_GetError() + ")");
    renderer_.reset();
    throw std::runtime_error("The game's picture cannot be shown on this display.");
  }
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
}

void SdlWindow::Show() {
  SDL_ShowWindow(window_.get());
}

bool SdlWindow::Shown() const {
  return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_SHOWN) != 0;
}

bool SdlWindow::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    SayOnStandardError(std::string("the window cannot ") +
                       (fullscreen ? "fill the screen" : "leave the full screen") + ": " +
                       SDL_GetError());
    return false;
  }
  if (!fullscreen) {
    // Back to the window's own size where SDL never saw the full screen's
    // size arrive, or its windowed size taken over by it: with no window
    // manager, quick switches leave it so. Only then: SDL moves the window
    // with its size, counting the frame in a way some window managers
    // (xfwm4) take for a move by the frame's size, a step each round trip.
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    if (w != kScreenWidth * scale_ || h != kScreenHeight * scale_) {
      SDL_SetWindowSize(window_.get(), kScreenWidth * scale_, kScreenHeight * scale_);
    }
  }
  SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
  return true;
}

void SdlWindow::SetScale(int scale) {
  scale_ = scale;
  if (!Fullscreen()) {
    SDL_SetWindowSize(window_.get(), kScreenWidth * scale_, kScreenHeight * scale_);
  }
}

bool SdlWindow::Fullscreen() const {
  return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
         SDL_WINDOW_FULLSCREEN_DESKTOP;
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
  if (Rendered()) {
    RenderPicture(picture, false);
    if (!picture.Drawn().empty() && Shown()) {
      Present(picture);
    }
    return;
  }
  bool fresh = false;
  SDL_Surface* surface = Surface(fresh);
  if (surface == nullptr) {
    return;
  }
  // Each size of window has its own surface, so the placement a surface
  // allows never changes under the pictures it already holds.
  const Placement at = PlacementFor(picture, *surface);
  changed_.clear();
  if (fresh) {
    TakeOver(picture, *surface);
    changed_.push_back({0, 0, surface->w, surface->h});
  } else {
    const bool copy = KeepsCopy(at, *surface);
    const sdl::SurfaceLock lock(*surface);
    for (const PixelRect& r : picture.Drawn()) {
      const SDL_Rect drawn{r.x, r.y, r.w, r.h};
      if (copy) {
        AddChangedParts(picture, drawn, at, *surface, shown_, changed_);
      } else {
        AddChangedParts(picture, drawn, at, *surface, changed_);
      }
    }
    for (SDL_Rect& r : changed_) {
      CopyToSurface(picture, r, at, *surface);
      if (copy) {
        KeepShown(picture, r, shown_);
      }
      r = at.OnSurface(r);
    }
  }
  if (changed_.empty() || !Shown()) {
    return;
  }
  SDL_UpdateWindowSurfaceRects(window_.get(), changed_.data(), static_cast<int>(changed_.size()));
}

void SdlWindow::Repaint(const Bitmap& picture) {
  if (Rendered()) {
    Present(picture);
    return;
  }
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

Placement SdlWindow::PlacementIn(int surfaceWidth, int surfaceHeight, int pictureWidth,
                                 int pictureHeight, int windowScale, bool fullscreen) {
  const int fits = std::max(1, std::min(surfaceWidth / std::max(pictureWidth, 1),
                                        surfaceHeight / std::max(pictureHeight, 1)));
  const int scale = fullscreen ? fits : std::max(1, std::min(windowScale, fits));
  return {scale, std::max(0, (surfaceWidth - pictureWidth * scale) / 2),
          std::max(0, (surfaceHeight - pictureHeight * scale) / 2)};
}

Placement SdlWindow::PlacementFor(const Bitmap& picture, const SDL_Surface& surface) const {
  return PlacementIn(surface.w, surface.h, picture.Width(), picture.Height(), scale_, Fullscreen());
}

bool SdlWindow::KeepsCopy(const Placement& at, const SDL_Surface& surface) {
  return at.scale != 1 || surface.format->format != SDL_PIXELFORMAT_RGB888;
}

void SdlWindow::TakeOver(const Bitmap& picture, SDL_Surface& surface) {
  SDL_FillRect(&surface, nullptr, SDL_MapRGB(surface.format, 0, 0, 0));
  const Placement at = PlacementFor(picture, surface);
  {
    const sdl::SurfaceLock lock(surface);
    CopyToSurface(picture, {0, 0, picture.Width(), picture.Height()}, at, surface);
  }
  // A window at scale 1 in our format needs no copy: its room goes back.
  shown_ = KeepsCopy(at, surface) ? Bitmap(picture.Width(), picture.Height()) : Bitmap();
  KeepShown(picture, {0, 0, picture.Width(), picture.Height()}, shown_);
}

void SdlWindow::RenderPicture(const Bitmap& picture, bool whole) {
  const int pitch = picture.Width() * static_cast<int>(sizeof(Rgb));
  const SDL_Rect bounds{0, 0, std::min(picture.Width(), kScreenWidth),
                        std::min(picture.Height(), kScreenHeight)};
  const auto update = [&](const SDL_Rect& rect) {
    SDL_Rect part{};
    if (SDL_IntersectRect(&rect, &bounds, &part) == SDL_TRUE) {
      SDL_UpdateTexture(texture_.get(), &part,
                        picture.Pixels() + PixelIndex(part.x, part.y, picture.Width()), pitch);
    }
  };
  if (whole) {
    update(bounds);
    return;
  }
  for (const PixelRect& r : picture.Drawn()) {
    update({r.x, r.y, r.w, r.h});
  }
}

// A renderer's back buffer holds nothing once shown: every frame is drawn
// whole, from the texture, which already holds every part handed over.
void SdlWindow::Present(const Bitmap& picture) {
  if (!textureFilled_) {
    RenderPicture(picture, true);
    textureFilled_ = true;
  }
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0) {
    return;
  }
  const Placement at = PlacementIn(w, h, kScreenWidth, kScreenHeight, scale_, Fullscreen());
  const SDL_Rect target = at.OnSurface({0, 0, kScreenWidth, kScreenHeight});
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
  SDL_RenderPresent(renderer_.get());
}

}  // namespace veldran
