// The hand-over into the window surface: every pixel an N x N block, in
// every pixel format, and only the part asked for.
#include "hand_over.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "sdl_wrap.h"

namespace veldran {
namespace {

// The same colour as MakeSurface's fill of 0x12, 0x34, 0x56; the two must change together, or
// pixels outside the copied part count as wrong.
constexpr Uint32 kUntouched = 0x123456;

// Red follows x, green follows y and blue both, so a shifted or swapped pixel shows: (1, 0) gets
// 48, 7 and 29, or 0x30071D. Further out the terms outgrow eight bits and run into the channel
// above, which does not matter because expected values are read back from the picture.
Bitmap Pattern(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.SetPixel(x, y,
                       static_cast<Rgb>((x * 37 + 11) << 16 | (y * 53 + 7) << 8 | (x ^ y) * 29));
    }
  }
  return picture;
}

// Filled before the copy so that a stray write can be told from a pixel left alone. Null if SDL
// cannot make the surface, so callers assert on it first.
sdl::SurfacePtr MakeSurface(int width, int height, Uint32 format) {
  sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 0, format));
  if (surface) {
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, 0x12, 0x34, 0x56));
  }
  return surface;
}

Uint32 ReadRgb(const SDL_Surface& surface, int x, int y) {
  const int bytes = surface.format->BytesPerPixel;
  // Rows are stepped by pitch, not by width times bytes, because a row may end in padding: 19
  // pixels of RGB24 take 57 bytes.
  const auto* p = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch + x * bytes;
  // Starts at zero because the two- and three-byte formats fill only the low bytes.
  Uint32 value = 0;
  std::memcpy(
      &value, p,
      static_cast<size_t>(bytes));  // little-endian machine, as SDL lays out its packed pixels
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(value, surface.format, &r, &g, &b);
  return static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b;
}

// What the surface's format keeps of a colour.
Uint32 Kept(const SDL_Surface& surface, Rgb colour) {
  // A round trip through the format, since RGB565 drops low bits: red 0x12 loses its last three,
  // so comparing with the raw colour would fail there.
  const Uint32 mapped =
      SDL_MapRGB(surface.format, colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF);
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(mapped, surface.format, &r, &g, &b);
  return static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b;
}

// Every surface pixel inside the scaled part shows its picture pixel; every
// other pixel is untouched.
void ExpectBlocks(const Bitmap& picture, const SDL_Rect& part, const Placement& at,
                  const SDL_Surface& surface, const char* what) {
  const int scale = at.scale;
  int wrong = 0;
  for (int y = 0; y < surface.h && wrong < 5; ++y) {
    for (int x = 0; x < surface.w && wrong < 5; ++x) {
      // -1 stands for left of or above the picture. Division alone rounds toward zero: with at.x
      // 11 and scale 2, x = 10 would give -1 / 2 = 0 and pass for column 0.
      const int px = x >= at.x ? (x - at.x) / scale : -1;
      const int py = y >= at.y ? (y - at.y) / scale : -1;
      // A block that would cross the surface's edge is expected to be left out whole: at scale 3
      // on a width of 50, column 15 ends at 48 and is drawn, column 16 would end at 51, so x = 48
      // and 49 stay untouched.
      const bool inside = px >= part.x && px < part.x + part.w && py >= part.y &&
                          py < part.y + part.h && px < picture.Width() && py < picture.Height() &&
                          at.x + (px + 1) * scale <= surface.w &&
                          at.y + (py + 1) * scale <= surface.h;
      const Uint32 expected =
          inside ? Kept(surface, picture.Pixel(px, py)) : Kept(surface, kUntouched);
      if (ReadRgb(surface, x, y) != expected) {
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex
                      << ReadRgb(surface, x, y) << ", expected " << expected;
        ++wrong;
      }
    }
  }
}

TEST(CopyToSurfaceTest, EachPixelBecomesAScaleByScaleBlockInEveryFormat) {
  const Bitmap picture = Pattern(19, 13);
  // Four-, three- and two-byte pixels are all covered; RGB888 takes four bytes despite its name,
  // RGB24 three.
  const Uint32 formats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888,
                            SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB24,
                            SDL_PIXELFORMAT_RGB565};
  for (const Uint32 format : formats) {
    for (int scale = 1; scale <= 4; ++scale) {
      const auto surface = MakeSurface(19 * scale, 13 * scale, format);
      ASSERT_TRUE(surface) << SDL_GetError();
      const SDL_Rect whole{0, 0, 19, 13};
      CopyToSurface(picture, whole, Placement{scale}, *surface);
      const std::string what =
          std::string(SDL_GetPixelFormatName(format)) + " at scale " + std::to_string(scale);
      ExpectBlocks(picture, whole, Placement{scale}, *surface, what.c_str());
    }
  }
}

TEST(CopyToSurfaceTest, OnlyTheGivenPartAndOnlyWhatFits) {
  const Bitmap picture = Pattern(19, 13);
  // Parts are in picture pixels: {15, 10, 10, 10} is cut to columns 15 to 18 and rows 10 to 12,
  // and the last case must draw nothing.
  const struct {
    const char* what;
    SDL_Rect part;
    int scale;
    int surfaceWidth;
    int surfaceHeight;
  } cases[] = {
      {"inner part at scale 1", {3, 2, 5, 4}, 1, 19, 13},
      {"inner part at scale 3", {3, 2, 5, 4}, 3, 57, 39},
      {"part over the picture's edge", {15, 10, 10, 10}, 2, 38, 26},
      {"surface smaller than the scaled picture", {0, 0, 19, 13}, 3, 50, 20},
      {"part entirely outside", {30, 30, 4, 4}, 2, 38, 26},
  };
  for (const auto& c : cases) {
    const auto surface = MakeSurface(c.surfaceWidth, c.surfaceHeight, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(surface) << SDL_GetError();
    CopyToSurface(picture, c.part, Placement{c.scale}, *surface);
    ExpectBlocks(picture, c.part, Placement{c.scale}, *surface, c.what);
  }
}

// A full screen shows the picture centred, black around it: the blocks start
// at the placement's corner and nothing around them is touched.
TEST(CopyToSurfaceTest, APlacedPictureLeavesEverythingAroundItAlone) {
  const Bitmap picture = Pattern(19, 13);
  // The placement is where the picture's corner goes, not the part's: part {4, 3, 6, 5} at {3, 1,
  // 2} begins at x = 1 + 4 * 3 = 13 and y = 2 + 3 * 3 = 11.
  const struct {
    const char* what;
    SDL_Rect part;
    Placement at;
    int surfaceWidth;
    int surfaceHeight;
  } cases[] = {
      {"centred at scale 2", {0, 0, 19, 13}, {2, 11, 7}, 60, 40},
      {"centred at scale 3, a part", {4, 3, 6, 5}, {3, 1, 2}, 60, 43},
      {"in one format's odd corner", {0, 0, 19, 13}, {1, 40, 26}, 60, 40},
      {"past the right and bottom edges", {0, 0, 19, 13}, {2, 30, 20}, 60, 40},
  };
  for (const auto& c : cases) {
    const auto surface = MakeSurface(c.surfaceWidth, c.surfaceHeight, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(surface) << SDL_GetError();
    CopyToSurface(picture, c.part, c.at, *surface);
    ExpectBlocks(picture, c.part, c.at, *surface, c.what);
  }
}

}  // namespace
}  // namespace veldran
