// The tests' tile sheet and picture comparison.
#include "pictures.h"

#include <algorithm>
#include <cstdio>

#include "main_form.h"

namespace veldran::test {

// Paints a row of flat test tiles, and compares two bitmaps pixel by pixel, gathering the count,
// the bounding rectangle and the first difference from which the failure texts are built.
Bitmap MakeTileSheet(int tiles) {
  Bitmap sheet(tiles * kTileSize, kTileSize);
  for (int t = 0; t < tiles; ++t) {
    for (int y = 0; y < kTileSize; ++y) {
      for (int x = 0; x < kTileSize; ++x) {
        // Tile 2, for example, is 0x20202A apart from its dot. Up to 16 tiles the colours fit in
        // 24 bits, the last being 0xF0F0FA.
        const Rgb colour = (x == 0 && y == 0) ? 0x123456 : 0x101010 * static_cast<Rgb>(t) + 0x0A;
        sheet.SetPixel(t * kTileSize + x, y, colour);
      }
    }
  }
  return sheet;
}

PictureDiff ComparePictures(const Bitmap& got, const Bitmap& want) {
  PictureDiff diff;
  if (got.Width() != want.Width() || got.Height() != want.Height()) {
    diff.sizeDiffers = true;
    diff.first = "size " + std::to_string(got.Width()) + " x " + std::to_string(got.Height()) +
                 ", want " + std::to_string(want.Width()) + " x " + std::to_string(want.Height());
    return diff;
  }
  for (int y = 0; y < got.Height(); ++y) {
    for (int x = 0; x < got.Width(); ++x) {
      if (got.Pixel(x, y) == want.Pixel(x, y)) {
        continue;
      }
      // The first difference seeds the rectangle, because a minimum taken against the initial left
      // of 0 would stay 0.
      if (diff.pixels == 0) {
        char text[80];
        std::snprintf(text, sizeof text, "(%d, %d) is %06X, want %06X", x, y, got.Pixel(x, y),
                      want.Pixel(x, y));
        diff.first = text;
        diff.left = x;
        diff.top = y;
        diff.right = x + 1;
      }
      ++diff.pixels;
      diff.left = std::min(diff.left, x);
      diff.right = std::max(diff.right, x + 1);
      // Rows come in rising order, so the latest one is the lowest and top never changes.
      // Differences at (5, 2) and (3, 4) give left 3, top 2, right 6, bottom 5.
      diff.bottom = y + 1;
    }
  }
  return diff;
}

std::string PictureDiff::Describe() const {
  // Differing sizes leave `pixels` at 0, so testing the count first would report no difference.
  if (sizeDiffers) {
    return first;
  }
  if (pixels == 0) {
    return "";
  }
  return std::to_string(pixels) + " pixels differ within (" + std::to_string(left) + ", " +
         std::to_string(top) + ") to (" + std::to_string(right - 1) + ", " +
         std::to_string(bottom - 1) + "); the first: " + first;
}

std::string FirstDifference(const Bitmap& got, const Bitmap& want) {
  const PictureDiff diff = ComparePictures(got, want);
  return diff.first;
}

}  // namespace veldran::test
