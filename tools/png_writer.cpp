// PNG files for the icons, compressed with zlib.
#include "png_writer.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "bmp_writer.h"

namespace veldran {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColourTypeRgba = 6;
constexpr int kBytesPerPixel = 4;
constexpr int kFilterCount = 5;  // None, Sub, Up, Average, Paeth

// Most significant byte first, the order PNG uses for its integers: 0x01020304 goes out as 01 02
// 03 04.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (const int shift : {24, 16, 8, 0}) {
    out.push_back(static_cast<std::uint8_t>(v >> shift));
  }
}

// The type must be a literal of four letters: its terminator makes the fifth char and is not
// copied. The length written counts the data alone.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeStart = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers the type and the data, not the length.
  const uLong crc = crc32(0, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
  Put32(out, static_cast<std::uint32_t>(crc));
}

// Picks whichever of left, up and upper left lies nearest to left + up - upper left. With 100, 120
// and 110 the estimate is 110, so c wins. Ties go to a, then b; a decoder repeats the same choice,
// so the order must stay.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) {
    return a;
  }
  return pb <= pc ? b : c;
}

// One scanline under one filter; `previous` is all zeros above the top row.
std::vector<std::uint8_t> FilterRow(int filter, const std::vector<std::uint8_t>& row,
                                    const std::vector<std::uint8_t>& previous) {
  std::vector<std::uint8_t> out(row.size() + 1);
  // Each row carries its filter number in front, which tells the decoder what to undo.
  out[0] = static_cast<std::uint8_t>(filter);
  for (std::size_t i = 0; i < row.size(); ++i) {
    // One whole pixel back, so that red is compared with red; the first pixel has no left
    // neighbour and uses 0.
    const int left = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
    const int up = previous[i];
    const int upLeft = i >= kBytesPerPixel ? previous[i - kBytesPerPixel] : 0;
    int predicted = 0;
    switch (filter) {
      case 1:
        predicted = left;
        break;
      case 2:
        predicted = up;
        break;
      case 3:
        // Added as ints, so 255 + 255 gives 255 and does not wrap at eight bits.
        predicted = (left + up) / 2;
        break;
      case 4:
        predicted = Paeth(left, up, upLeft);
        break;
      default:
        break;
    }
    // The difference wraps modulo 256: 5 predicted as 10 is stored as 251, and adding 10 again
    // gives back 5.
    out[i + 1] = static_cast<std::uint8_t>(row[i] - predicted);
  }
  return out;
}

// The usual heuristic: the filter whose output, read as signed bytes, has the
// smallest sum of magnitudes tends to compress best.
long Cost(const std::vector<std::uint8_t>& filtered) {
  long sum = 0;
  // Starts at 1 to leave out the filter number, which is no pixel data.
  for (std::size_t i = 1; i < filtered.size(); ++i) {
    // Read as signed, 251 is -5 and costs 5, as small a miss as +5.
    sum += std::abs(static_cast<int>(static_cast<std::int8_t>(filtered[i])));
  }
  return sum;
}

std::vector<std::uint8_t> FilteredScanlines(const ArgbImage& image) {
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * kBytesPerPixel;
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> previous(rowBytes, 0);
  std::vector<std::uint8_t> row(rowBytes);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Argb p = image.pixels[static_cast<std::size_t>(y * image.width + x)];
      for (const int channel : {0, 1, 2, 3}) {
        // The shifts are 16, 8, 0 and 24, turning 0xAARRGGBB into the bytes R, G, B, A.
        const int shift = channel == 3 ? 24 : 16 - 8 * channel;  // R, G, B, then A
        row[static_cast<std::size_t>(x * kBytesPerPixel + channel)] =
            static_cast<std::uint8_t>(p >> shift);
      }
    }
    std::vector<std::uint8_t> best;
    long bestCost = 0;
    for (int filter = 0; filter < kFilterCount; ++filter) {
      std::vector<std::uint8_t> candidate = FilterRow(filter, row, previous);
      const long cost = Cost(candidate);
      // The first candidate is taken whatever its cost; after that only a strictly lower cost
      // wins, so a tie keeps the lower filter number.
      if (best.empty() || cost < bestCost) {
        best = std::move(candidate);
        bestCost = cost;
      }
    }
    out.insert(out.end(), best.begin(), best.end());
    // The unfiltered row, not the filtered one: a decoder predicts from bytes it has already
    // restored.
    previous = row;
  }
  return out;
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& raw) {
  // An upper limit for the compressed length, so the buffer suffices; compress2 then replaces size
  // with the length really used.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("zlib could not compress the picture");
  }
  out.resize(size);
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const ArgbImage& image) {
  // The signs are tested before the casts, which would turn a negative size into a huge one.
  // FilteredScanlines relies on this check, having none of its own.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() !=
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    throw std::invalid_argument("a PNG needs at least one pixel and one value per pixel");
  }
  std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());

  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(image.width));
  Put32(header, static_cast<std::uint32_t>(image.height));
  header.push_back(kBitDepth);
  header.push_back(kColourTypeRgba);
  header.push_back(0);  // compression: deflate
  header.push_back(0);  // filter method: adaptive
  header.push_back(0);  // no interlace
  PutChunk(out, "IHDR", header);
  // All the scanlines go into a single IDAT chunk, which must stand between IHDR and IEND.
  PutChunk(out, "IDAT", Deflate(FilteredScanlines(image)));
  PutChunk(out, "IEND", {});
  return out;
}

// The picture is encoded before SaveFileBytes is called, so one that EncodePng rejects throws
// std::invalid_argument with the file untouched.
void SavePng(const ArgbImage& image, const std::string& path) {
  SaveFileBytes(path, EncodePng(image));
}

}  // namespace veldran
