// Copies the game's picture into the window's pixels.
#pragma once

#include <SDL.h>

#include "bitmap.h"

namespace veldran {

// Converts the `rect` part of `picture` (in picture pixels) into `surface`,
// each picture pixel becoming a `scale` x `scale` block. The caller locks the
// surface when SDL asks for it.
void CopyToSurface(const Bitmap& picture, const SDL_Rect& rect, int scale, SDL_Surface& surface);

}  // namespace veldran
