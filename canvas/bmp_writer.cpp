// BMP files in the two forms the project writes: 24-bit for any picture, and
// 8-bit run-length coded for pictures of few colours.
#include "bmp_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace veldran {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;   // BITMAPINFOHEADER
constexpr std::int32_t kPixelsPerMetre = 3780;  // 96 dpi
constexpr std::uint32_t kUncompressed = 0;      // BI_RGB
constexpr std::uint32_t kRunLength8 = 1;        // BI_RLE8
constexpr std::size_t kMaxPaletteColours = 256;
constexpr int kMaxRun = 255;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Both headers, then the palette; the pixel data follows.
std::vector<std::uint8_t> Headers(const Bitmap& bitmap, std::uint16_t bitsPerPixel,
                                  std::uint32_t compression, const std::vector<Rgb>& palette,
                                  std::uint32_t imageBytes) {
  const auto colours = static_cast<std::uint32_t>(palette.size());
  const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + 4 * colours;
  std::vector<std::uint8_t> out;
  out.reserve(pixelOffset + imageBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, pixelOffset + imageBytes);
  Put32(out, 0);  // reserved
  Put32(out, pixelOffset);

  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(bitmap.Width()));
  Put32(out, static_cast<std::uint32_t>(bitmap.Height()));  // positive: bottom row first
  Put16(out, 1);                                            // planes
  Put16(out, bitsPerPixel);
  Put32(out, compression);
  Put32(out, imageBytes);
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, colours);
  Put32(out, 0);  // important colours: all
  for (const Rgb colour : palette) {
    Put32(out, colour);  // blue, green, red, 0
  }
  return out;
}

// Rows of a BMP are padded to a multiple of four bytes.
std::uint32_t RowBytes(int width) {
  return (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
}

std::vector<std::uint8_t> EncodeTrueColour(const Bitmap& bitmap) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  const std::uint32_t rowBytes = RowBytes(width);
  std::vector<std::uint8_t> out =
      Headers(bitmap, 24, kUncompressed, {}, rowBytes * static_cast<std::uint32_t>(height));
  for (int y = height - 1; y >= 0; --y) {
    const std::size_t rowStart = out.size();
    for (int x = 0; x < width; ++x) {
      const Rgb p = bitmap.Pixel(x, y);
      out.push_back(static_cast<std::uint8_t>(p));        // blue
      out.push_back(static_cast<std::uint8_t>(p >> 8));   // green
      out.push_back(static_cast<std::uint8_t>(p >> 16));  // red
    }
    out.resize(rowStart + rowBytes, 0);
  }
  return out;
}

// Only runs of one colour are written (a lone pixel is a run of one), each
// row ends with an end-of-line mark and the picture with an end-of-bitmap
// mark; nullopt when the picture has too many colours for a palette.
std::optional<std::vector<std::uint8_t>> EncodeRunLength8(const Bitmap& bitmap) {
  std::vector<Rgb> palette;
  std::unordered_map<Rgb, std::uint8_t> index;
  const std::size_t count = PixelCount(bitmap.Width(), bitmap.Height());
  for (std::size_t i = 0; i < count; ++i) {
    const Rgb p = bitmap.Pixels()[i];
    if (index.contains(p)) {
      continue;
    }
    if (palette.size() == kMaxPaletteColours) {
      return std::nullopt;
    }
    index.emplace(p, static_cast<std::uint8_t>(palette.size()));
    palette.push_back(p);
  }
  if (palette.empty()) {
    return std::nullopt;
  }

  std::vector<std::uint8_t> runs;
  for (int y = bitmap.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < bitmap.Width();) {
      const Rgb p = bitmap.Pixel(x, y);
      int run = 1;
      while (run < kMaxRun && x + run < bitmap.Width() && bitmap.Pixel(x + run, y) == p) {
        ++run;
      }
      runs.push_back(static_cast<std::uint8_t>(run));
      runs.push_back(index.at(p));
      x += run;
    }
    runs.push_back(0);
    runs.push_back(y > 0 ? 0 : 1);  // end of line, or of the bitmap
  }
  std::vector<std::uint8_t> out =
      Headers(bitmap, 8, kRunLength8, palette, static_cast<std::uint32_t>(runs.size()));
  out.insert(out.end(), runs.begin(), runs.end());
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap, BmpEncoding encoding) {
  if (encoding == BmpEncoding::Compact) {
    if (auto compact = EncodeRunLength8(bitmap)) {
      return std::move(*compact);
    }
  }
  return EncodeTrueColour(bitmap);
}

void SaveBmp(const Bitmap& bitmap, const std::string& path, BmpEncoding encoding) {
  SaveFileBytes(path, EncodeBmp(bitmap, encoding));
}

void SaveFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
  }
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace veldran
