// The game's picture converted into the window surface's own pixel format.
#include "hand_over.h"

namespace veldran {

void CopyToSurface(const Bitmap& picture, const SDL_Rect& rect, int scale, SDL_Surface& surface) {
  (void)scale;  // only 1 so far
  const Rgb* source = picture.Pixels() + static_cast<size_t>(rect.y) * picture.Width() + rect.x;
  auto* target = static_cast<Uint8*>(surface.pixels) + static_cast<size_t>(rect.y) * surface.pitch +
                 static_cast<size_t>(rect.x) * surface.format->BytesPerPixel;
  SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_RGB888, source, picture.Width() * 4,
                    surface.format->format, target, surface.pitch);
}

}  // namespace veldran
