// The game's picture converted into the window surface's own pixel format.
#include "hand_over.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace veldran {
namespace {

// The part of `rect` that is inside both the picture and the surface's
// picture-sized area at this scale.
SDL_Rect Clip(const Bitmap& picture, const SDL_Rect& rect, int scale, const SDL_Surface& surface) {
  const SDL_Rect bounds{0, 0, std::min(picture.Width(), surface.w / scale),
                        std::min(picture.Height(), surface.h / scale)};
  SDL_Rect clipped{};
  if (SDL_IntersectRect(&rect, &bounds, &clipped) == SDL_FALSE) {
    return {};
  }
  return clipped;
}

// Repeats each `bytes`-wide pixel of `source` `scale` times in `target`.
void WidenRow(const Uint32* source, int width, int bytes, int scale, Uint8* target) {
  if (bytes == 4) {
    auto* to = reinterpret_cast<Uint32*>(target);
    for (int x = 0; x < width; ++x) {
      to = std::fill_n(to, scale, source[x]);
    }
    return;
  }
  const auto* packed = reinterpret_cast<const Uint8*>(source);
  for (int x = 0; x < width; ++x) {
    for (int copy = 0; copy < scale; ++copy) {
      std::memcpy(target, packed + static_cast<size_t>(x) * bytes, bytes);
      target += bytes;
    }
  }
}

}  // namespace

void CopyToSurface(const Bitmap& picture, const SDL_Rect& rect, int scale, SDL_Surface& surface) {
  scale = std::max(scale, 1);
  const SDL_Rect part = Clip(picture, rect, scale, surface);
  if (part.w <= 0 || part.h <= 0) {
    return;
  }
  const int bytes = surface.format->BytesPerPixel;
  const Rgb* source = picture.Pixels() + static_cast<size_t>(part.y) * picture.Width() + part.x;
  const int sourcePitch = picture.Width() * static_cast<int>(sizeof(Rgb));
  auto* target = static_cast<Uint8*>(surface.pixels) +
                 static_cast<size_t>(part.y) * scale * surface.pitch +
                 static_cast<size_t>(part.x) * scale * bytes;
  if (scale == 1) {
    SDL_ConvertPixels(part.w, part.h, SDL_PIXELFORMAT_RGB888, source, sourcePitch,
                      surface.format->format, target, surface.pitch);
    return;
  }
  // Each picture row is converted once, widened into the first of its `scale`
  // surface rows, and that row copied down: the cost is one write per
  // surface pixel.
  std::vector<Uint32> converted(static_cast<size_t>(part.w));  // room for any pixel size
  const size_t widenedBytes = static_cast<size_t>(part.w) * scale * bytes;
  for (int y = 0; y < part.h; ++y) {
    SDL_ConvertPixels(part.w, 1, SDL_PIXELFORMAT_RGB888, source, sourcePitch,
                      surface.format->format, converted.data(), part.w * bytes);
    WidenRow(converted.data(), part.w, bytes, scale, target);
    for (int copy = 1; copy < scale; ++copy) {
      std::memcpy(target + static_cast<size_t>(copy) * surface.pitch, target, widenedBytes);
    }
    source += picture.Width();
    target += static_cast<size_t>(scale) * surface.pitch;
  }
}

}  // namespace veldran
