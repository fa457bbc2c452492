// BMP files read through SDL and turned into our own pictures.
#include "sdl_bitmap_io.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "file_kind.h"
#include "file_store.h"
#include "sdl_wrap.h"

namespace veldran {

namespace {

[[noreturn]] void Fail(const std::string& name, std::string_view what) {
  // The reason on a line of its own: a long path would push it out of a message box.
  throw std::runtime_error("cannot load the picture " + name + ":\n" + std::string(what));
}

[[noreturn]] void FailSdl(const std::string& name, std::string_view what) {
  Fail(name, std::string(what) + " (" + SDL_GetError() + ")");
}

std::uint32_t Le(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  }
  return value;
}

struct DeclaredSize {
  std::int64_t width;
  std::int64_t height;
};

// The size as SDL will read it from the header: 16-bit fields in the oldest
// header (12 bytes long), signed 32-bit ones in every later kind, a negative
// height meaning rows from the top down. Nothing when the header is too short
// to hold it; SDL then refuses the file by itself.
std::optional<DeclaredSize> HeaderSize(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kInfoHeaderAt = 14;
  if (bytes.size() < kInfoHeaderAt + 4 || bytes[0] != 'B' || bytes[1] != 'M') {
    return std::nullopt;
  }
  if (Le(bytes, kInfoHeaderAt, 4) == 12) {
    if (bytes.size() < kInfoHeaderAt + 8) {
      return std::nullopt;
    }
    return DeclaredSize{Le(bytes, kInfoHeaderAt + 4, 2), Le(bytes, kInfoHeaderAt + 6, 2)};
  }
  if (bytes.size() < kInfoHeaderAt + 12) {
    return std::nullopt;
  }
  return DeclaredSize{static_cast<std::int32_t>(Le(bytes, kInfoHeaderAt + 4, 4)),
                      static_cast<std::int32_t>(Le(bytes, kInfoHeaderAt + 8, 4))};
}

}  // namespace

Bitmap DecodeBmp(std::span<const std::uint8_t> bytes, const std::string& name) {
  if (bytes.empty()) {
    Fail(name, "the file is empty");
  }
  if (bytes.size() > kMaxBmpFileBytes) {
    Fail(name, "it is " + std::to_string(bytes.size()) + " bytes long, more than a BMP of " +
                   std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide) +
                   " pixels can need");
  }
  if (const auto declared = HeaderSize(bytes)) {
    if (std::llabs(declared->width) > kMaxPictureSide ||
        std::llabs(declared->height) > kMaxPictureSide) {
      Fail(name, "its header declares " + std::to_string(std::llabs(declared->width)) + " x " +
                     std::to_string(std::llabs(declared->height)) +
                     " pixels; the game reads pictures of at most " +
                     std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide));
    }
  }
  SDL_ClearError();
  // Within kMaxBmpFileBytes, so the size fits SDL's int.
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (stream == nullptr) {
    FailSdl(name, "cannot read it");
  }
  // SDL_LoadBMP_RW closes the stream itself when asked to.
  const sdl::SurfacePtr loaded(SDL_LoadBMP_RW(stream, 1));
  if (!loaded) {
    FailSdl(name, "not a readable BMP file");
  }
  const sdl::SurfacePtr converted(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_XRGB8888, 0));
  if (!converted) {
    FailSdl(name, "cannot convert its pixels");
  }
  Bitmap bitmap(converted->w, converted->h);
  const sdl::SurfaceLock lock(*converted);
  const auto* pixels = static_cast<const Uint8*>(converted->pixels);
  for (int y = 0; y < converted->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(pixels + PixelIndex(0, y, converted->pitch));
    Rgb* out = bitmap.Pixels() + PixelIndex(0, y, bitmap.Width());
    for (int x = 0; x < converted->w; ++x) {
      out[x] = row[x] & 0xFFFFFF;
    }
  }
  return bitmap;
}

Bitmap LoadBmpFile(const std::string& path) {
  std::optional<std::string> bytes;
  try {
    bytes = ReadRegularFile(path, kMaxBmpFileBytes);
  } catch (const FileError& e) {
    Fail(path, e.Reason());
  }
  if (!bytes) {
    Fail(path, WhyNoFile(path));
  }
  return DecodeBmp(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
                   path);
}

}  // namespace veldran
