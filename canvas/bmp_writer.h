// Screenshots of screens are saved as plain BMP files (a person turns them into
// PNG afterwards), so no image library is needed here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap.h"

namespace veldran {

// The whole file: an uncompressed 24-bit bottom-up BMP of `bitmap`.
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap);

// Writes EncodeBmp(bitmap) to `path`; throws std::runtime_error naming the file.
void SaveBmp(const Bitmap& bitmap, const std::string& path);

}  // namespace veldran
