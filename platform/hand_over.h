// Copies the game's picture into the window's pixels.
#pragma once

#include <SDL.h>

#include <vector>

#include "bitmap.h"

namespace veldran {

// Where the picture stands in the window's surface: each picture pixel a
// `scale` x `scale` block (nearest neighbour: the tiles and glyphs stay
// sharp), the picture's top-left corner at (x, y) of the surface.
struct Placement {
  int scale = 1;
  int x = 0;
  int y = 0;
  bool operator==(const Placement&) const = default;

  // `rect` of the picture, in the surface's pixels.
  SDL_Rect OnSurface(const SDL_Rect& rect) const {
    return {x + rect.x * scale, y + rect.y * scale, rect.w * scale, rect.h * scale};
  }
};

// Converts the `rect` part of `picture` (in picture pixels) into `surface` at
// `at`. The part is clipped to the picture and to what the surface can hold
// there. The caller locks the surface when SDL asks for it.
void CopyToSurface(const Bitmap& picture, const SDL_Rect& rect, const Placement& at,
                   SDL_Surface& surface);

// Appends to `changed` the parts of `rect` (in picture pixels) where `picture`
// differs from what CopyToSurface left in `surface` at `at`: bands of rows,
// each as narrow as its differing pixels; nothing when the surface shows that
// part already. Only a surface that keeps our pixel values as they are
// (SDL_PIXELFORMAT_RGB888) can be compared; on any other the whole of `rect`
// counts as changed. The caller locks the surface when SDL asks for it.
void AddChangedParts(const Bitmap& picture, const SDL_Rect& rect, const Placement& at,
                     const SDL_Surface& surface, std::vector<SDL_Rect>& changed);

// The same, compared with `shown` instead of the surface: a picture of the
// same size that holds what CopyToSurface was given (see KeepShown). This
// reads each pixel once, where a scaled surface is read a block's width
// apart (at scale 4, a cache line for every four pixels), and it works with
// a surface of any format. A `shown` of another size counts all as changed.
void AddChangedParts(const Bitmap& picture, const SDL_Rect& rect, const Placement& at,
                     const SDL_Surface& surface, const Bitmap& shown,
                     std::vector<SDL_Rect>& changed);

// Copies the `rect` part of `picture` (clipped to it) into `shown`, a picture
// of the same size; nothing when the sizes differ.
void KeepShown(const Bitmap& picture, const SDL_Rect& rect, Bitmap& shown);

}  // namespace veldran
