// BMP files read through SDL and turned into our own pictures.
#include "sdl_bitmap_io.h"

#include <stdexcept>

#include "sdl_wrap.h"

namespace veldran {

namespace {

[[noreturn]] void Fail(const std::string& path, std::string_view what) {
  // The reason on a line of its own: a long path would push it out of a message box.
  throw std::runtime_error("cannot load the picture " + path + ":\n" + std::string(what) + " (" +
                           SDL_GetError() + ")");
}

// Holds the surface's pixels readable for as long as it lives.
class SurfaceLock {
 public:
  explicit SurfaceLock(SDL_Surface* surface) : surface_(surface) {
    sdl::Check(SDL_LockSurface(surface_), "cannot read a picture's pixels");
  }
  ~SurfaceLock() { SDL_UnlockSurface(surface_); }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

 private:
  SDL_Surface* surface_;
};

}  // namespace

Bitmap LoadBmpFile(const std::string& path) {
  SDL_ClearError();
  sdl::RWopsPtr file(SDL_RWFromFile(path.c_str(), "rb"));
  if (!file) {
    Fail(path, "cannot open it");
  }
  // SDL_LoadBMP_RW closes the stream itself when asked to.
  sdl::SurfacePtr loaded(SDL_LoadBMP_RW(file.release(), 1));
  if (!loaded) {
    Fail(path, "not a readable BMP file");
  }
  sdl::SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_XRGB8888, 0));
  if (!converted) {
    Fail(path, "cannot convert its pixels");
  }
  Bitmap bitmap(converted->w, converted->h);
  SurfaceLock lock(converted.get());
  const auto* pixels = static_cast<const Uint8*>(converted->pixels);
  for (int y = 0; y < converted->h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(pixels + static_cast<size_t>(y) * converted->pitch);
    Rgb* out = bitmap.Pixels() + static_cast<size_t>(y) * bitmap.Width();
    for (int x = 0; x < converted->w; ++x) {
      out[x] = row[x] & 0xFFFFFF;
    }
  }
  return bitmap;
}

}  // namespace veldran
