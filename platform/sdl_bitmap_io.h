// Pictures the game ships (the tile sheet) are BMP files read through SDL.
#pragma once

#include <string>

#include "bitmap.h"

namespace veldran {

// Reads a BMP file of any depth SDL understands into our 0x00RRGGBB pixels.
// Throws std::runtime_error naming the file and saying what is wrong with it.
Bitmap LoadBmpFile(const std::string& path);

}  // namespace veldran
