// What the game asks of its tile sheet, apart from how the picture is read, so
// that a fuzzer can hold any decoded picture to the same test as the game.
#pragma once

#include <string>

#include "bitmap.h"

namespace veldran {

inline constexpr int kTileSize = 16;
inline constexpr int kMinTiles = 8;

// Throws std::runtime_error naming `path` unless the sheet holds at least
// kMinTiles tiles of kTileSize x kTileSize side by side in its top row.
void CheckTileSheet(const Bitmap& sheet, const std::string& path);

}  // namespace veldran
