// The game's picture converted into the window surface's own pixel format.
#include "hand_over.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace veldran {
namespace {

// A band of changed rows ends after this many unchanged ones: every band is
// one more request to the display, which costs more than a few rows of pixels
// sent again.
constexpr int kRowsThatEndABand = 8;

// Offsets into pixel memory from the non-negative ints SDL measures in.
constexpr std::size_t Size(int n) {
  return static_cast<std::size_t>(n);
}

// The part of `rect` inside both the picture and what the surface holds of it.
SDL_Rect Clip(const Bitmap& picture, const SDL_Rect& rect, const Placement& at,
              const SDL_Surface& surface) {
  if (at.scale < 1 || at.x < 0 || at.y < 0) {
    return {};
  }
  const SDL_Rect bounds{0, 0, std::min(picture.Width(), (surface.w - at.x) / at.scale),
                        std::min(picture.Height(), (surface.h - at.y) / at.scale)};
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
      std::memcpy(target, packed + Size(x) * Size(bytes), Size(bytes));
      target += bytes;
    }
  }
}

}  // namespace

void CopyToSurface(const Bitmap& picture, const SDL_Rect& rect, const Placement& at,
                   SDL_Surface& surface) {
  const int scale = at.scale;
  const SDL_Rect part = Clip(picture, rect, at, surface);
  if (part.w <= 0 || part.h <= 0) {
    return;
  }
  const int bytes = surface.format->BytesPerPixel;
  const Rgb* source = picture.Pixels() + PixelIndex(part.x, part.y, picture.Width());
  const int sourcePitch = picture.Width() * static_cast<int>(sizeof(Rgb));
  auto* target = static_cast<Uint8*>(surface.pixels) +
                 Size(at.y + part.y * scale) * Size(surface.pitch) +
                 Size(at.x + part.x * scale) * Size(bytes);
  if (scale == 1) {
    SDL_ConvertPixels(part.w, part.h, SDL_PIXELFORMAT_RGB888, source, sourcePitch,
                      surface.format->format, target, surface.pitch);
    return;
  }
  // Each picture row is converted once, widened into the first of its `scale`
  // surface rows, and that row copied down: the cost is one write per
  // surface pixel.
  std::vector<Uint32> converted(Size(part.w));  // room for any pixel size
  const size_t widenedBytes = Size(part.w) * Size(scale) * Size(bytes);
  for (int y = 0; y < part.h; ++y) {
    SDL_ConvertPixels(part.w, 1, SDL_PIXELFORMAT_RGB888, source, sourcePitch,
                      surface.format->format, converted.data(), part.w * bytes);
    WidenRow(converted.data(), part.w, bytes, scale, target);
    for (int copy = 1; copy < scale; ++copy) {
      std::memcpy(target + Size(copy) * Size(surface.pitch), target, widenedBytes);
    }
    source += picture.Width();
    target += Size(scale) * Size(surface.pitch);
  }
}

namespace {

// The bands of rows of `part` where the picture differs from what is held:
// `heldRow(y)` points at what stands for the picture's pixel (part.x, y),
// and each next pixel `step` further on.
template <typename HeldRow>
void AddChangedBands(const Bitmap& picture, const SDL_Rect& part, int step, HeldRow heldRow,
                     std::vector<SDL_Rect>& changed) {
  SDL_Rect band{};
  int quietRows = 0;
  for (int y = part.y; y < part.y + part.h; ++y) {
    const Rgb* shown = picture.Pixels() + PixelIndex(part.x, y, picture.Width());
    const Uint32* held = heldRow(y);
    int first = 0;
    int last = part.w - 1;
    if (step == 1) {
      if (std::memcmp(shown, held, Size(part.w) * sizeof(Rgb)) == 0) {
        first = part.w;
      }
    } else {
      while (first < part.w && shown[first] == held[Size(first) * Size(step)]) {
        ++first;
      }
    }
    if (first == part.w) {
      if (band.h > 0 && ++quietRows == kRowsThatEndABand) {
        changed.push_back(band);
        band = {};
      }
      continue;
    }
    while (shown[first] == held[Size(first) * Size(step)]) {
      ++first;
    }
    while (shown[last] == held[Size(last) * Size(step)]) {
      --last;
    }
    const int left = part.x + first;
    const int right = part.x + last + 1;
    if (band.h == 0) {
      band = {left, y, right - left, 1};
    } else {
      const int bandLeft = std::min(band.x, left);
      const int bandRight = std::max(band.x + band.w, right);
      band = {bandLeft, band.y, bandRight - bandLeft, y + 1 - band.y};
    }
    quietRows = 0;
  }
  if (band.h > 0) {
    changed.push_back(band);
  }
}

}  // namespace

void AddChangedParts(const Bitmap& picture, const SDL_Rect& rect, const Placement& at,
                     const SDL_Surface& surface, std::vector<SDL_Rect>& changed) {
  const int scale = at.scale;
  const SDL_Rect part = Clip(picture, rect, at, surface);
  if (part.w <= 0 || part.h <= 0) {
    return;
  }
  if (surface.format->format != SDL_PIXELFORMAT_RGB888) {
    changed.push_back(part);
    return;
  }
  // Each picture pixel is compared with the top-left pixel of its block: a
  // block is always written whole.
  AddChangedBands(
      picture, part, scale,
      [&](int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                               Size(at.y + y * scale) * Size(surface.pitch)) +
               Size(at.x + part.x * scale);
      },
      changed);
}

void AddChangedParts(const Bitmap& picture, const SDL_Rect& rect, const Placement& at,
                     const SDL_Surface& surface, const Bitmap& shown,
                     std::vector<SDL_Rect>& changed) {
  const SDL_Rect part = Clip(picture, rect, at, surface);
  if (part.w <= 0 || part.h <= 0) {
    return;
  }
  if (shown.Width() != picture.Width() || shown.Height() != picture.Height()) {
    changed.push_back(part);
    return;
  }
  AddChangedBands(
      picture, part, 1,
      [&](int y) { return shown.Pixels() + PixelIndex(part.x, y, shown.Width()); }, changed);
}

void KeepShown(const Bitmap& picture, const SDL_Rect& rect, Bitmap& shown) {
  if (shown.Width() != picture.Width() || shown.Height() != picture.Height()) {
    return;
  }
  const SDL_Rect bounds{0, 0, picture.Width(), picture.Height()};
  SDL_Rect part{};
  if (SDL_IntersectRect(&rect, &bounds, &part) == SDL_FALSE) {
    return;
  }
  Rgb* target = shown.Pixels();
  for (int y = part.y; y < part.y + part.h; ++y) {
    const std::size_t at = PixelIndex(part.x, y, picture.Width());
    std::memcpy(target + at, picture.Pixels() + at, Size(part.w) * sizeof(Rgb));
  }
}

}  // namespace veldran
