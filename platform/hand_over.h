// Copies the game's picture into the window's pixels.
#pragma once

#include <SDL.h>

#include "bitmap.h"

namespace veldran {

// Converts the `rect` part of `picture` (in picture pixels) into `surface`,
// each picture pixel becoming a `scale` x `scale` block (nearest neighbour:
// the tiles and glyphs stay sharp). The part is clipped to the picture and to
// what the surface can hold at that scale. The caller locks the surface when
// SDL asks for it.
void CopyToSurface(const Bitmap& picture, const SDL_Rect& rect, int scale, SDL_Surface& surface);

}  // namespace veldran
