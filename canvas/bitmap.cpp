// The picture's pixels and what the canvas draws on them: fills, text on its
// brush, pen-wide lines and rectangle copies, each clipped to the picture.
#include "bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace veldran {

namespace {

constexpr Rgb kLow24 = 0xFFFFFF;

// Canvas holds a reference to its bitmap, so it cannot be assigned as a whole;
// keep this in step with the fields of Canvas.
void CopyCanvasState(Canvas& to, const Canvas& from) {
  to.BrushColor = from.BrushColor;
  to.FontColor = from.FontColor;
  to.FontSize = from.FontSize;
  to.PenColor = from.PenColor;
  to.PenWidth = from.PenWidth;
  to.Mode = from.Mode;
  to.Font = from.Font;
}

// Mixes one 8-bit channel of `fg` over `bg`; coverage 255 gives exactly fg.
Rgb BlendChannel(Rgb bg, Rgb fg, unsigned coverage, int shift) {
  const int b = static_cast<int>((bg >> shift) & 0xFF);
  const int f = static_cast<int>((fg >> shift) & 0xFF);
  const int mixed = b + ((f - b) * static_cast<int>(coverage) + (f >= b ? 127 : -127)) / 255;
  return static_cast<Rgb>(mixed) << shift;
}

Rgb Blend(Rgb bg, Rgb fg, unsigned coverage) {
  if (coverage == 0) {
    return bg;
  }
  if (coverage >= 255) {
    return fg;
  }
  return BlendChannel(bg, fg, coverage, 16) | BlendChannel(bg, fg, coverage, 8) |
         BlendChannel(bg, fg, coverage, 0);
}

// Clips one axis of a copy to both bitmaps, moving the two starts together.
// False when nothing is left to copy.
bool ClipCopy(int& dest, int& src, int& length, int destSize, int srcSize) {
  const int skip = std::max({0, -dest, -src});
  dest += skip;
  src += skip;
  length = std::min({length - skip, destSize - dest, srcSize - src});
  return length > 0;
}

bool Meet(const PixelRect& a, const PixelRect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

PixelRect BoundingBox(const PixelRect& a, const PixelRect& b) {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.w, b.x + b.w);
  const int bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

}  // namespace

// --- Bitmap -----------------------------------------------------------------

Bitmap::Bitmap(int width, int height) : width_(width), height_(height) {
  if (width < 0 || height < 0) {
    throw std::invalid_argument("bitmap size must not be negative");
  }
  pixels_.assign(PixelCount(width, height), kBlack);
}

Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_), height_(other.height_), pixels_(other.pixels_) {
  CopyCanvasState(canvas, other.canvas);
  NoteDrawnAllOver();
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    CopyCanvasState(canvas, other.canvas);
    NoteDrawnAllOver();
  }
  return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)) {
  other.pixels_.clear();
  other.drawnCount_ = 0;
  other.fillsKnown_ = false;
  CopyCanvasState(canvas, other.canvas);
  NoteDrawnAllOver();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    other.pixels_.clear();
    other.drawnCount_ = 0;
    other.fillsKnown_ = false;
    CopyCanvasState(canvas, other.canvas);
    NoteDrawnAllOver();
  }
  return *this;
}

void Bitmap::NoteDrawnAllOver() {
  fillsKnown_ = false;
  drawnCount_ = 0;
  if (width_ > 0 && height_ > 0) {
    drawn_[drawnCount_++] = {0, 0, width_, height_};
  }
}

// Rectangles that meet are noted as one: a run of tiles, the steps of the pen
// along a line and the texts on a cleared panel each stay a single rectangle.
void Bitmap::NoteDrawn(PixelRect rect) {
  for (std::size_t i = 0; i < drawnCount_; ++i) {
    if (Contains(drawn_[i], rect)) {
      return;
    }
  }
  for (std::size_t i = 0; i < drawnCount_;) {
    if (Meet(drawn_[i], rect)) {
      rect = BoundingBox(drawn_[i], rect);
      drawn_[i] = drawn_[--drawnCount_];
      i = 0;  // the grown rectangle may now meet one already passed over
    } else {
      ++i;
    }
  }
  if (drawnCount_ == kMaxDrawnRects) {
    for (std::size_t i = 0; i < drawnCount_; ++i) {
      rect = BoundingBox(drawn_[i], rect);
    }
    drawnCount_ = 0;
  }
  drawn_[drawnCount_++] = rect;
}

Bitmap::RowFill Bitmap::AfterFill(const Bitmap::RowFill& known, const Bitmap::RowFill& fill) {
  const bool meet =
      known.left <= fill.right && fill.left <= known.right && known.left < known.right;
  if (meet && known.color == fill.color) {
    return {std::min(known.left, fill.left), std::max(known.right, fill.right), fill.color};
  }
  const bool overlap = known.left < fill.right && fill.left < known.right;
  if (!overlap && known.right - known.left > fill.right - fill.left) {
    return known;  // still true beside the fill, and the longer span
  }
  return fill;
}

std::vector<Bitmap::RowFill>& Bitmap::KnownFills() {
  if (!fillsKnown_) {
    fills_.assign(static_cast<size_t>(height_), RowFill{});
    fillsKnown_ = true;
  }
  return fills_;
}

void Bitmap::Wrote(const PixelRect& rect) {
  NoteDrawn(rect);
  if (!fillsKnown_) {
    return;
  }
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    RowFill& known = fills_[static_cast<size_t>(y)];
    if (known.left < rect.x + rect.w && rect.x < known.right) {
      known = {};
    }
  }
}

// --- Canvas -----------------------------------------------------------------

void Canvas::FillRect(int x1, int y1, int x2, int y2) {
  const int left = std::max(x1, 0);
  const int top = std::max(y1, 0);
  const int right = std::min(x2, target_.Width());
  const int bottom = std::min(y2, target_.Height());
  if (left >= right || top >= bottom) {
    return;
  }
  // Rows that have the brush colour already are left alone and not noted:
  // the status panel is cleared on every tick, over mostly the same black. A
  // row that an earlier fill left in this colour, untouched since, is not
  // even looked at.
  const size_t count = static_cast<size_t>(right - left);
  const Rgb* const brush = BrushRow(count);
  std::vector<Bitmap::RowFill>& fills = target_.KnownFills();
  int firstChanged = bottom;
  int lastChanged = top - 1;
  for (int y = top; y < bottom; ++y) {
    Bitmap::RowFill& known = fills[static_cast<size_t>(y)];
    if (known.color == BrushColor && known.left <= left && right <= known.right) {
      continue;
    }
    Rgb* row = target_.CanvasRow(y) + left;
    if (std::memcmp(row, brush, count * sizeof(Rgb)) != 0) {
      std::memcpy(row, brush, count * sizeof(Rgb));
      firstChanged = std::min(firstChanged, y);
      lastChanged = y;
    }
    known = Bitmap::AfterFill(known, {left, right, BrushColor});
  }
  if (firstChanged <= lastChanged) {
    target_.NoteDrawn({left, firstChanged, right - left, lastChanged + 1 - firstChanged});
  }
}

// Compared and copied row by row, which runs in wide vector moves where a
// fill of 32-bit values would not.
const Rgb* Canvas::BrushRow(size_t length) {
  if (brushRowColor_ != BrushColor || brushRow_.size() < length) {
    brushRow_.assign(std::max(length, brushRow_.size()), BrushColor);
    brushRowColor_ = BrushColor;
  }
  return brushRow_.data();
}

const std::array<Rgb, 256>& Canvas::Blends() {
  if (blendsBrush_ != BrushColor || blendsFont_ != FontColor) {
    for (unsigned coverage = 0; coverage < blends_.size(); ++coverage) {
      blends_[coverage] = Blend(BrushColor, FontColor, coverage);
    }
    blendsBrush_ = BrushColor;
    blendsFont_ = FontColor;
  }
  return blends_;
}

void Canvas::TextOut(int x, int y, std::string_view utf8) {
  if (Font == nullptr) {
    return;
  }
  const TextMask mask = Font->Render(utf8, FontSize);
  // The mask may be off the bitmap on any side; walk only the visible part.
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min(x + mask.width, target_.Width());
  const int bottom = std::min(y + mask.height, target_.Height());
  const std::array<Rgb, 256>& blends = Blends();
  for (int py = top; py < bottom; ++py) {
    Rgb* row = target_.CanvasRow(py);
    const std::uint8_t* cover = mask.coverage.data() + PixelIndex(0, py - y, mask.width);
    for (int px = left; px < right; ++px) {
      row[px] = blends[cover[px - x]];
    }
  }
  if (left < right && top < bottom) {
    target_.Wrote({left, top, right - left, bottom - top});
  }
}

void Canvas::Line(int x1, int y1, int x2, int y2) {
  const int width = std::max(PenWidth, 1);
  const int back = width / 2;  // a width-2 line at y covers rows y-1 and y
  const bool mostlyAcross = std::abs(x2 - x1) >= std::abs(y2 - y1);
  // Walk the major axis (Bresenham) and lay a pen-wide span across it.
  int major = mostlyAcross ? x1 : y1;
  int minor = mostlyAcross ? y1 : x1;
  const int majorEnd = mostlyAcross ? x2 : y2;
  const int minorEnd = mostlyAcross ? y2 : x2;
  const int majorLength = std::abs(majorEnd - major);
  const int minorLength = std::abs(minorEnd - minor);
  const int majorStep = major < majorEnd ? 1 : -1;
  const int minorStep = minor < minorEnd ? 1 : -1;
  int error = majorLength / 2;
  const Rgb savedBrush = BrushColor;
  BrushColor = PenColor;
  for (int i = 0; i < majorLength; ++i) {
    if (mostlyAcross) {
      FillRect(major, minor - back, major + 1, minor - back + width);
    } else {
      FillRect(minor - back, major, minor - back + width, major + 1);
    }
    major += majorStep;
    error -= minorLength;
    if (error < 0) {
      minor += minorStep;
      error += majorLength;
    }
  }
  BrushColor = savedBrush;
}

void Canvas::CopyRect(int dx, int dy, const Bitmap& source, int sx, int sy, int w, int h) {
  if (!ClipCopy(dx, sx, w, target_.Width(), source.Width()) ||
      !ClipCopy(dy, sy, h, target_.Height(), source.Height())) {
    return;
  }
  const Rgb* from = source.Pixels() + PixelIndex(sx, sy, source.Width());
  int fromStride = source.Width();
  // Copying within one bitmap reads from a copy of the rectangle, so an
  // overlapping destination cannot feed back into its own source.
  std::vector<Rgb> held;
  if (&source == &target_) {
    held.resize(PixelCount(w, h));
    for (int row = 0; row < h; ++row) {
      std::copy_n(from + PixelIndex(0, row, fromStride), w, held.data() + PixelIndex(0, row, w));
    }
    from = held.data();
    fromStride = w;
  }
  for (int row = 0; row < h; ++row) {
    const Rgb* in = from + PixelIndex(0, row, fromStride);
    Rgb* out = target_.CanvasRow(dy + row) + dx;
    if (Mode == CopyMode::Plain) {
      std::memcpy(out, in, static_cast<size_t>(w) * sizeof(Rgb));
    } else {
      std::transform(in, in + w, out, [](Rgb p) { return ~p & kLow24; });
    }
  }
  target_.Wrote({dx, dy, w, h});
}

}  // namespace veldran
