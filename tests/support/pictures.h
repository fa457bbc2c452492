// Pictures for tests: a made-up tile sheet, and the difference between two
// pictures told in words a failing test can print.
#pragma once

#include <cstdint>
#include <string>

#include "bitmap.h"

namespace veldran::test {

// `tiles` tiles of the game's size in one row, each its own colour with a dot
// in its top-left pixel, so a misplaced or mirrored copy shows.
Bitmap MakeTileSheet(int tiles = 8);

struct PictureDiff {
  bool sizeDiffers = false;
  std::int64_t pixels = 0;  // how many pixels differ
  // The smallest rectangle holding every differing pixel, right and bottom
  // excluded; empty when none differs.
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  std::string first;  // the first difference in reading order, in words

  bool Same() const { return !sizeDiffers && pixels == 0; }
  // "" when the pictures are the same, else what differs and where.
  std::string Describe() const;
};

PictureDiff ComparePictures(const Bitmap& got, const Bitmap& want);

// "" when the two pictures are the same, else where they first differ, so a
// failed comparison of whole screens says which pixel to look at.
std::string FirstDifference(const Bitmap& got, const Bitmap& want);

}  // namespace veldran::test
