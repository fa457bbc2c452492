// Throws arbitrary bytes at the tile sheet as the game reads it: the BMP
// decoder the file loader hands its bytes to, then the game's own test of the
// sheet. Checks what the game relies on: no crash, leak or stray read, every
// refusal names the file, nothing larger than the size bound is ever decoded
// (so a small file never costs more than a bounded amount of memory), and a
// sheet that passes the test has the tiles the board draws from.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>

#include "fuzz_check.h"
#include "sdl_bitmap_io.h"
#include "tile_sheet.h"

namespace {

constexpr const char* kName = "/fuzz/block.bmp";

bool NamesTheFile(const std::exception& e) {
  return std::string(e.what()).find(kName) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldran;
  try {
    const Bitmap sheet = DecodeBmp(std::span(data, size), kName);
    FUZZ_CHECK(sheet.Width() > 0 && sheet.Width() <= kMaxPictureSide);
    FUZZ_CHECK(sheet.Height() > 0 && sheet.Height() <= kMaxPictureSide);
    try {
      CheckTileSheet(sheet, kName);
      FUZZ_CHECK(sheet.Width() >= kMinTiles * kTileSize && sheet.Height() >= kTileSize);
    } catch (const std::runtime_error& e) {
      FUZZ_CHECK(NamesTheFile(e));
    }
  } catch (const std::runtime_error& e) {
    FUZZ_CHECK(NamesTheFile(e));
  }
  return 0;
}
