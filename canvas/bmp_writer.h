// Screenshots of screens are saved as plain BMP files (a person turns them into
// PNG afterwards), and so are the stored pictures of the golden screen tests,
// so no image library is needed here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap.h"

namespace veldran {

enum class BmpEncoding : std::uint8_t {
  // 24 bits a pixel, uncompressed, bottom row first: what every program reads.
  TrueColour,
  // 8 bits a pixel with the picture's own palette, run-length coded, when the
  // picture has at most 256 colours, else TrueColour: a mostly black screen
  // takes tens of kilobytes instead of 900.
  Compact,
};

// The whole file of `bitmap` as a BMP.
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap,
                                    BmpEncoding encoding = BmpEncoding::TrueColour);

// Writes `bytes` as the whole of the file at `path`; throws
// std::runtime_error naming the file when it cannot. For the tools' pictures,
// not for anything the player keeps.
void SaveFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Writes EncodeBmp(bitmap, encoding) to `path`; throws std::runtime_error
// naming the file.
void SaveBmp(const Bitmap& bitmap, const std::string& path,
             BmpEncoding encoding = BmpEncoding::TrueColour);

}  // namespace veldran
