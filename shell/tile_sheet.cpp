// The size rule of the tile sheet: at least eight tiles in its top row.
#include "tile_sheet.h"

#include <stdexcept>

namespace veldran {

void CheckTileSheet(const Bitmap& sheet, const std::string& path) {
  if (sheet.Width() < kMinTiles * kTileSize || sheet.Height() < kTileSize) {
    const std::string tile = std::to_string(kTileSize);
    throw std::runtime_error(path + ":\nthe tile sheet is " + std::to_string(sheet.Width()) +
                             " x " + std::to_string(sheet.Height()) +
                             " pixels; it needs at least " + std::to_string(kMinTiles) +
                             " tiles of " + tile + " x " + tile + " in one row (" +
                             std::to_string(kMinTiles * kTileSize) + " x " + tile + ")");
  }
}

}  // namespace veldran
