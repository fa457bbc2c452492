// Our own 32-bit picture with a canvas. Everything the game shows is composed
// in one of these; the window only ever shows a copy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "text_rasterizer.h"

namespace veldran {

// 0x00RRGGBB
using Rgb = std::uint32_t;
inline constexpr Rgb kBlack = 0x000000;
inline constexpr Rgb kWhite = 0xFFFFFF;
inline constexpr Rgb kRed = 0xFF0000;

enum class CopyMode : std::uint8_t {
  Plain,     // destination := source
  Inverted,  // destination := bitwise complement of source
};

class Bitmap;

// Drawing state that stays put between calls, as the screens rely on it: the
// brush, font, pen and copy mode are whatever was set last.
class Canvas {
 public:
  explicit Canvas(Bitmap& target) : target_(target) {}

  Rgb BrushColor = kBlack;
  Rgb FontColor = kWhite;
  int FontSize = 10;  // points at 96 dpi
  Rgb PenColor = kBlack;
  int PenWidth = 1;
  CopyMode Mode = CopyMode::Plain;
  TextRasterizer* Font = nullptr;  // the face; text is skipped while unset

  // Fills from (x1, y1) up to but excluding (x2, y2) with the brush; clipped.
  void FillRect(int x1, int y1, int x2, int y2);
  // Character cells' top-left corner at (x, y), on an opaque brush-coloured box.
  void TextOut(int x, int y, std::string_view utf8);
  // A line from (x1, y1) to (x2, y2), the end point excluded, PenWidth thick.
  void Line(int x1, int y1, int x2, int y2);
  // Copies the w x h rectangle at (sx, sy) of `source` to (dx, dy) under Mode.
  void CopyRect(int dx, int dy, const Bitmap& source, int sx, int sy, int w, int h);

 private:
  Bitmap& target_;
};

class Bitmap {
 public:
  Bitmap() : Bitmap(0, 0) {}
  Bitmap(int width, int height);  // filled black
  // Copies take the pixels and the canvas state; the copy's canvas draws into
  // the copy. A moved-from bitmap is left empty (0 x 0).
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  void SetPixel(int x, int y, Rgb c) { pixels_[static_cast<size_t>(y) * width_ + x] = c; }
  const Rgb* Pixels() const { return pixels_.data(); }  // row-major, width per row
  Rgb* Pixels() { return pixels_.data(); }
  bool operator==(const Bitmap& other) const {
    return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
  }

  Canvas canvas{*this};

 private:
  int width_;
  int height_;
  std::vector<Rgb> pixels_;
};

}  // namespace veldran
