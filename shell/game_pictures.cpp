// The null pictures' tile sheet.
#include "game_pictures.h"

#include "tile_sheet.h"

namespace veldran {

Bitmap NullPictures::LoadBitmap(const std::string&) {
  return Bitmap(kMinTiles * kTileSize, kTileSize);
}

}  // namespace veldran
