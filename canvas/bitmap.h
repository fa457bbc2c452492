// Our own 32-bit picture with a canvas. Everything the game shows is composed
// in one of these; the window only ever shows a copy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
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

// A rectangle of pixels: top-left corner (x, y), w x h pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const PixelRect&) const = default;
};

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
  // What the last calls worked out, kept for the next ones: a row of the
  // brush colour, and every blend of the font colour over the brush colour.
  const Rgb* BrushRow(size_t length);
  const std::array<Rgb, 256>& Blends();

  Bitmap& target_;
  std::vector<Rgb> brushRow_;
  Rgb brushRowColor_ = kBlack;
  std::array<Rgb, 256> blends_{};
  Rgb blendsBrush_ = kBlack;
  Rgb blendsFont_ = kBlack;  // all blends of black over black are black
};

// Where pixel (x, y) of a row-major buffer `width` pixels wide is; and the
// size of `width` x `height` of them. Callers pass non-negative numbers.
constexpr std::size_t PixelIndex(int x, int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}
constexpr std::size_t PixelCount(int width, int height) {
  return PixelIndex(0, height, width);
}

class Bitmap {
 public:
  // Drawing noted as more separate rectangles than this is noted as their
  // bounding box instead: a window update per rectangle costs more than the
  // pixels in between.
  static constexpr std::size_t kMaxDrawnRects = 8;

  Bitmap() : Bitmap(0, 0) {}
  Bitmap(int width, int height);  // filled black
  // Copies take the pixels and the canvas state; the copy's canvas draws into
  // the copy. A moved-from bitmap is left empty (0 x 0). A bitmap that took
  // its pixels from another counts as drawn all over.
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb Pixel(int x, int y) const { return pixels_[PixelIndex(x, y, width_)]; }
  void SetPixel(int x, int y, Rgb c) {
    fillsKnown_ = false;
    pixels_[PixelIndex(x, y, width_)] = c;
  }
  const Rgb* Pixels() const { return pixels_.data(); }  // row-major, width per row
  Rgb* Pixels() {
    fillsKnown_ = false;
    return pixels_.data();
  }
  bool operator==(const Bitmap& other) const {
    return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
  }

  // Where the canvas drew since the bitmap was made or last told to forget:
  // rectangles inside the bitmap that together hold every pixel a canvas call
  // may have changed. A fill leaves out the rows that had its colour already;
  // the other calls note all they covered. This is what a window showing an
  // earlier state of the bitmap has to take over. Pixels written through
  // SetPixel or Pixels() are not noted.
  std::span<const PixelRect> Drawn() const { return {drawn_.data(), drawnCount_}; }
  void ForgetDrawn() { drawnCount_ = 0; }

  Canvas canvas{*this};

 private:
  friend class Canvas;

  // The span of a row that the last fill over it left in one colour, as far
  // as no other drawing has touched it since; empty when nothing is known.
  struct RowFill {
    int left = 0;
    int right = 0;
    Rgb color = kBlack;
  };

  // What is known of a row after `fill` went over it, knowing `known` before.
  static RowFill AfterFill(const RowFill& known, const RowFill& fill);
  // Row `y` for the canvas, which keeps the notes below up to date itself.
  Rgb* CanvasRow(int y) { return pixels_.data() + PixelIndex(0, y, width_); }
  // Notes `rect`, clipped to the bitmap by the caller.
  void NoteDrawn(PixelRect rect);
  void NoteDrawnAllOver();
  // The fills known per row; all unknown after a write the canvas did not do.
  std::vector<RowFill>& KnownFills();
  // The canvas wrote `rect` other than by a fill: noted, and what was known of
  // fills there no longer holds.
  void Wrote(const PixelRect& rect);

  int width_;
  int height_;
  std::vector<Rgb> pixels_;
  std::array<PixelRect, kMaxDrawnRects> drawn_{};
  std::size_t drawnCount_ = 0;
  std::vector<RowFill> fills_;
  bool fillsKnown_ = false;
};

}  // namespace veldran
