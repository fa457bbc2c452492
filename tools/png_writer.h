// Desktop icon themes take PNG with an alpha channel, which our BMP writer has
// no room for; this is the small part of PNG the icons need.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldran {

// Straight (not premultiplied) colour with alpha: 0xAARRGGBB.
using Argb = std::uint32_t;

// A picture of width x height pixels, row-major, top row first.
struct ArgbImage {
  int width = 0;
  int height = 0;
  std::vector<Argb> pixels;
};

// The whole file: an 8-bit RGBA PNG with no ancillary chunks, so the same
// picture always gives the same bytes (with the same zlib).
std::vector<std::uint8_t> EncodePng(const ArgbImage& image);

// Writes EncodePng(image) to `path`; throws std::runtime_error naming the file.
void SavePng(const ArgbImage& image, const std::string& path);

}  // namespace veldran
