// Pictures the game ships (the tile sheet) are BMP files read through SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "bitmap.h"

namespace veldran {

// The widest and tallest picture we decode. The game's tile sheet is 128 x 16;
// this leaves room for far larger artwork, while a header that declares
// millions of rows is refused before SDL allocates anything for it.
inline constexpr int kMaxPictureSide = 2048;
// No BMP within that size needs more: 32-bit pixels plus room for headers,
// colour masks, a palette and an embedded colour profile.
inline constexpr std::size_t kMaxBmpFileBytes =
    std::size_t{kMaxPictureSide} * kMaxPictureSide * 4 + 64 * 1024;

// Decodes a BMP held in memory, of any kind SDL understands, into our
// 0x00RRGGBB pixels. `name` is what the messages call it. The header's size is
// checked against kMaxPictureSide before SDL reads any further. Throws
// std::runtime_error naming `name` and saying what is wrong.
Bitmap DecodeBmp(std::span<const std::uint8_t> bytes, const std::string& name);

// Reads a BMP file and decodes it as DecodeBmp does. Only a regular file is
// read: a pipe, folder or device under that name is refused, without waiting
// on it, by what it is.
Bitmap LoadBmpFile(const std::string& path);

}  // namespace veldran
