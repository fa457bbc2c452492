#include "tile_sheet.h"

#include <stdexcept>

namespace veldran {

void CheckTileSheet(const Bitmap& sheet, const std::string& path) {
  if (sheet.Width() < kMinTiles * kTileSize || sheet.Height() < kTileSize) {
    throw std::runtime_error(
        path + ":\nthe tile sheet is " + std::to_string(sheet.Width()) + " x " +
        std::to_string(sheet.Height()) + " pixels; it needs at least " + std::to_string(kMinTiles) +
        " tiles of 16 x 16 in one row (" + std::to_string(kMinTiles * kTileSize) + " x 16)");
  }
}

}  // namespace veldran
