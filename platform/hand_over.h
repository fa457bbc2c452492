// Copies the game's picture into the window's pixels.
#pragma once

#include <SDL.h>

#include <vector>

#include "bitmap.h"

namespace veldran {

// Converts the `rect` part of `picture` (in picture pixels) into `surface`,
// each picture pixel becoming a `scale` x `scale` block (nearest neighbour:
// the tiles and glyphs stay sharp). The part is clipped to the picture and to
// what the surface can hold at that scale. The caller locks the surface when
// SDL asks for it.
void CopyToSurface(const Bitmap& picture, const SDL_Rect& rect, int scale, SDL_Surface& surface);

// Appends to `changed` the parts of `rect` (in picture pixels) where `picture`
// differs from what CopyToSurface left in `surface`: bands of rows, each as
// narrow as its differing pixels; nothing when the surface shows that part
// already. Only a surface that keeps our pixel values as they are
// (SDL_PIXELFORMAT_RGB888) can be compared; on any other the whole of `rect`
// counts as changed. The caller locks the surface when SDL asks for it.
void AddChangedParts(const Bitmap& picture, const SDL_Rect& rect, int scale,
                     const SDL_Surface& surface, std::vector<SDL_Rect>& changed);

}  // namespace veldran
