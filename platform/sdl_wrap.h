// Ownership of SDL and SDL_ttf objects, and SDL failures turned into
// exceptions, so no caller has to remember a Free/Close on every path.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veldran::sdl {

[[noreturn]] inline void ThrowSdlError(std::string_view what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

[[noreturn]] inline void ThrowTtfError(std::string_view what) {
  throw std::runtime_error(std::string(what) + ": " + TTF_GetError());
}

// Returns `p`, or throws with SDL's message when a call handed back null.
template <typename T>
T* Check(T* p, std::string_view what) {
  if (p == nullptr) {
    ThrowSdlError(what);
  }
  return p;
}

// For calls that report failure with a negative result.
inline int Check(int result, std::string_view what) {
  if (result < 0) {
    ThrowSdlError(what);
  }
  return result;
}

template <auto Release>
struct Releaser {
  template <typename T>
  void operator()(T* p) const {
    if (p != nullptr) {
      Release(p);
    }
  }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, Releaser<SDL_FreeSurface>>;
using FontPtr = std::unique_ptr<TTF_Font, Releaser<TTF_CloseFont>>;
using WindowPtr = std::unique_ptr<SDL_Window, Releaser<SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, Releaser<SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, Releaser<SDL_DestroyTexture>>;
using GameControllerPtr = std::unique_ptr<SDL_GameController, Releaser<SDL_GameControllerClose>>;

// Holds a surface's pixels at hand for as long as it lives, where SDL asks
// for a lock at all.
class SurfaceLock {
 public:
  explicit SurfaceLock(SDL_Surface& surface) : surface_(surface) {
    if (SDL_MUSTLOCK(&surface_)) {
      Check(SDL_LockSurface(&surface_), "cannot reach a picture's pixels");
      locked_ = true;
    }
  }
  ~SurfaceLock() {
    if (locked_) {
      SDL_UnlockSurface(&surface_);
    }
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

 private:
  SDL_Surface& surface_;
  bool locked_ = false;
};

// Keeps SDL_ttf initialised while alive; SDL_ttf counts nested inits itself.
class TtfLibrary {
 public:
  TtfLibrary() {
    if (TTF_Init() < 0) {
      ThrowTtfError("cannot start SDL_ttf");
    }
  }
  ~TtfLibrary() { TTF_Quit(); }
  TtfLibrary(const TtfLibrary&) = delete;
  TtfLibrary& operator=(const TtfLibrary&) = delete;
};

// Keeps the given SDL subsystems running while alive (SDL counts them too).
class Subsystems {
 public:
  explicit Subsystems(Uint32 flags) : flags_(flags) {
    if (SDL_InitSubSystem(flags) < 0) {
      ThrowSdlError("cannot start SDL");
    }
  }
  ~Subsystems() { SDL_QuitSubSystem(flags_); }
  Subsystems(const Subsystems&) = delete;
  Subsystems& operator=(const Subsystems&) = delete;

 private:
  Uint32 flags_;
};

}  // namespace veldran::sdl
