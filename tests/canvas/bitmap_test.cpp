// Our picture and its canvas: copies and moves, fills, text, lines and
// rectangle copies, each at its edges.
#include "bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace veldran {

// Failures show the rectangles, not their bytes.
void PrintTo(const PixelRect& r, std::ostream* out) {
  *out << "{" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << "}";
}

}  // namespace veldran

namespace veldran::test {
namespace {

// Draws on small bitmaps through their canvas and compares every pixel, so that a stray change
// outside the wanted area fails just like a gap inside it. Fake rasterizers give TextOut a known
// coverage, which keeps real fonts out of the results, and a numbered source shows where each
// copied pixel came from. The canvas draws with whatever colours, pen width, mode and font are set
// at the time of the call, so the tests set these first. The last tests turn to Drawn(), the
// rectangles noted as changed, which add up until ForgetDrawn() clears them.
constexpr Rgb kBlue = 0x0000FF;
constexpr Rgb kGreen = 0x00FF00;

// Every pixel of `bitmap` in (x1, y1)-(x2, y2) (right and bottom excluded)
// is `inside`, every other one `outside`.
::testing::AssertionResult OnlyRectIs(const Bitmap& bitmap, int x1, int y1, int x2, int y2,
                                      Rgb inside, Rgb outside) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      // With an empty rectangle such as 0, 0, 0, 0 no pixel is inside, so all of them must be
      // `outside`. The tests use this to say that nothing was drawn. A bitmap without pixels
      // passes, as the loops never run.
      const bool in = x >= x1 && x < x2 && y >= y1 && y < y2;
      const Rgb want = in ? inside : outside;
      if (bitmap.Pixel(x, y) != want) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                             << bitmap.Pixel(x, y) << ", expected " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A rasterizer that covers every second column of a fixed box, fully, and
// records what it was asked for.
class StripedFont : public TextRasterizer {
 public:
  TextMask Render(std::string_view utf8, int points) override {
    // A copy, since the text behind the view need not outlive the call.
    lastText = std::string(utf8);
    lastPoints = points;
    // The box has the same size whatever the text and points are, so a test knows in advance which
    // pixels TextOut touches.
    TextMask mask{width, height, {}};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Coverage goes row by row from the top left. At the default width of 4 each row is 255,
        // 0, 255, 0.
        mask.coverage.push_back(x % 2 == 0 ? 255 : 0);
      }
    }
    return mask;
  }
  // Public, so that a test can make the box larger than its bitmap.
  int width = 4;
  int height = 3;
  std::string lastText;
  int lastPoints = 0;
};

// Gives one pixel of one chosen coverage, so that a 1 x 1 bitmap shows the result of the blend
// alone.
class SingleCoverageFont : public TextRasterizer {
 public:
  explicit SingleCoverageFont(std::uint8_t c) : coverage(c) {}
  TextMask Render(std::string_view, int) override { return {1, 1, {coverage}}; }
  std::uint8_t coverage;
};

TEST(BitmapTest, StartsBlackWithTheGivenSize) {
  const Bitmap bitmap(5, 3);
  EXPECT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(bitmap.Height(), 3);
  // An empty rectangle and black for both colours: the whole bitmap must be black.
  EXPECT_TRUE(OnlyRectIs(bitmap, 0, 0, 0, 0, kBlack, kBlack));
  EXPECT_EQ(Bitmap().Width(), 0);
}

// A canvas belongs to its bitmap. The copy has to take over the drawing state, yet its canvas must
// write into the copy's own pixels and not into those of the original.
TEST(BitmapTest, CopyTakesPixelsAndCanvasStateAndDrawsIntoItself) {
  StripedFont font;
  Bitmap original(4, 4);
  original.canvas.BrushColor = kRed;
  original.canvas.FontColor = kBlue;
  original.canvas.FontSize = 16;
  original.canvas.PenColor = kGreen;
  original.canvas.PenWidth = 3;
  original.canvas.Mode = CopyMode::Inverted;
  original.canvas.Font = &font;
  original.canvas.FillRect(0, 0, 2, 2);

  Bitmap copied(original);
  // Starts at another size, so the assignment has to take over the size as well.
  Bitmap assigned(1, 1);
  assigned = original;
  for (Bitmap* copy : {&copied, &assigned}) {
    EXPECT_EQ(*copy, original);
    EXPECT_EQ(copy->canvas.BrushColor, kRed);
    EXPECT_EQ(copy->canvas.FontColor, kBlue);
    EXPECT_EQ(copy->canvas.FontSize, 16);
    EXPECT_EQ(copy->canvas.PenColor, kGreen);
    EXPECT_EQ(copy->canvas.PenWidth, 3);
    EXPECT_EQ(copy->canvas.Mode, CopyMode::Inverted);
    // The copies point to the same rasterizer; it is not duplicated. `font` is declared before the
    // bitmaps and so outlives them.
    EXPECT_EQ(copy->canvas.Font, &font);
    // The brush is not set again: the red comes from the copied state.
    copy->canvas.FillRect(0, 0, 4, 4);
    EXPECT_TRUE(OnlyRectIs(*copy, 0, 0, 4, 4, kRed, kRed));
  }
  // Both copies were filled completely, so red beyond the 2 x 2 corner would mean that one of them
  // still drew into the original.
  EXPECT_TRUE(OnlyRectIs(original, 0, 0, 2, 2, kRed, kBlack));
}

TEST(BitmapTest, MovedBitmapDrawsIntoItsNewHomeAndLeavesAnEmptyOne) {
  Bitmap source(3, 2);
  source.canvas.BrushColor = kGreen;
  Bitmap moved(std::move(source));
  // Green was set on the source's canvas and has to arrive with the move.
  moved.canvas.FillRect(0, 0, 1, 1);
  EXPECT_TRUE(OnlyRectIs(moved, 0, 0, 1, 1, kGreen, kBlack));
  EXPECT_EQ(source.Width(), 0);  // NOLINT(bugprone-use-after-move): documented state
  EXPECT_EQ(source.Height(), 0);

  Bitmap target(1, 1);
  target = std::move(moved);
  EXPECT_EQ(target.Width(), 3);
  // Pixel (2, 1) lies outside the target's old 1 x 1 size, so it turns green only if the canvas
  // works with the new pixels and the new size.
  target.canvas.FillRect(2, 1, 3, 2);
  EXPECT_EQ(target.Pixel(2, 1), kGreen);
}

TEST(CanvasFillRectTest, FillsUpToButExcludingTheFarEdgesAndClips) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    int wantX1, wantY1, wantX2, wantY2;  // what is filled on a 6 x 5 bitmap
  };
  // What is wanted is the given rectangle cut to the bitmap: (-3, -2)-(2, 1) becomes (0, 0)-(2,
  // 1), and (0, 0)-(7, 6) becomes (0, 0)-(6, 5). Rows that fill nothing want the empty rectangle.
  // Reversed corners are not swapped.
  const std::vector<Case> cases = {
      {"inside", 1, 1, 3, 4, 1, 1, 3, 4},
      {"far edges excluded", 2, 2, 3, 3, 2, 2, 3, 3},
      {"whole screen and one more", 0, 0, 7, 6, 0, 0, 6, 5},
      {"off the top left", -3, -2, 2, 1, 0, 0, 2, 1},
      {"empty", 3, 3, 3, 4, 0, 0, 0, 0},
      {"reversed corners fill nothing", 4, 4, 1, 1, 0, 0, 0, 0},
      {"entirely outside", 10, 10, 12, 12, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap bitmap(6, 5);
    bitmap.canvas.BrushColor = kBlue;
    bitmap.canvas.FillRect(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(OnlyRectIs(bitmap, c.wantX1, c.wantY1, c.wantX2, c.wantY2, kBlue, kBlack));
  }
}

TEST(CanvasTextOutTest, PaintsTheBoxWithBrushAndBlendsTheFontColourByCoverage) {
  StripedFont font;
  Bitmap bitmap(8, 6);
  // A green ground keeps three results apart: green is untouched, blue is the box, white is the
  // text.
  bitmap.canvas.BrushColor = kGreen;
  bitmap.canvas.FillRect(0, 0, 8, 6);
  bitmap.canvas.Font = &font;
  bitmap.canvas.FontSize = 14;
  bitmap.canvas.BrushColor = kBlue;
  bitmap.canvas.FontColor = kWhite;
  bitmap.canvas.TextOut(2, 1, "SCORE");

  EXPECT_EQ(font.lastText, "SCORE");
  EXPECT_EQ(font.lastPoints, 14);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The 4 x 3 box placed at (2, 1) takes columns 2 to 5 and rows 1 to 3.
      const bool inBox = x >= 2 && x < 6 && y >= 1 && y < 4;
      // The stripes count from the left of the box, so columns 2 and 4 are white, 3 and 5 blue.
      const Rgb want = !inBox ? kGreen : (x - 2) % 2 == 0 ? kWhite : kBlue;
      EXPECT_EQ(bitmap.Pixel(x, y), want) << x << ", " << y;
    }
  }
}

TEST(CanvasTextOutTest, LaterTextCoversEarlierText) {
  StripedFont font;
  Bitmap bitmap(6, 3);
  bitmap.canvas.Font = &font;
  bitmap.canvas.FontColor = kWhite;
  bitmap.canvas.TextOut(0, 0, "1");
  // Brush and font are now both red, so a white pixel left from the first text would show. This
  // holds only because TextOut paints its whole box and not just the covered pixels.
  bitmap.canvas.BrushColor = kRed;
  bitmap.canvas.FontColor = kRed;
  bitmap.canvas.TextOut(0, 0, "2");
  EXPECT_TRUE(OnlyRectIs(bitmap, 0, 0, 4, 3, kRed, kBlack));
}

TEST(CanvasTextOutTest, BlendsPartialCoveragePerChannel) {
  // Each channel is (font * coverage + brush * (255 - coverage)) / 255, rounded to the nearest.
  // With coverage 51, red is 51 (0x33), green is 128 * 51 / 255 = 25.6 and so 26 (0x1A), and blue
  // is 204 (0xCC). Cutting off the fraction would give 0x19 for green.
  struct Case {
    std::uint8_t coverage;
    Rgb want;
  };
  // Font 0xFF8000 over brush 0x0000FF.
  const std::vector<Case> cases = {
      {0, 0x0000FF},
      {255, 0xFF8000},
      {128, 0x80407F},
      {51, 0x331ACC},
  };
  for (const Case& c : cases) {
    // As a std::uint8_t the coverage would be printed as a character.
    SCOPED_TRACE(static_cast<int>(c.coverage));
    SingleCoverageFont font(c.coverage);
    Bitmap bitmap(1, 1);
    bitmap.canvas.Font = &font;
    bitmap.canvas.BrushColor = 0x0000FF;
    bitmap.canvas.FontColor = 0xFF8000;
    bitmap.canvas.TextOut(0, 0, "x");
    EXPECT_EQ(bitmap.Pixel(0, 0), c.want);
  }
}

TEST(CanvasTextOutTest, ClipsAtEveryEdgeAndSkipsWithoutAFont) {
  StripedFont font;
  font.width = 10;
  font.height = 10;
  Bitmap bitmap(4, 4);
  bitmap.canvas.BrushColor = kBlue;
  bitmap.canvas.TextOut(0, 0, "nothing");  // no font yet
  EXPECT_TRUE(OnlyRectIs(bitmap, 0, 0, 0, 0, kBlack, kBlack));

  bitmap.canvas.Font = &font;
  // With font and brush alike the stripes do not show, and the box can be checked as one
  // rectangle.
  bitmap.canvas.FontColor = kBlue;
  // From (-3, -3) the 10 x 10 box covers the whole bitmap and sticks out on all sides, from (1, 2)
  // it runs over the right and bottom edges, and from (-20, 0) it ends before column 0.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-3, -3}, {1, 2}, {-20, 0}}) {
    bitmap.canvas.TextOut(x, y, "big");
  }
  EXPECT_TRUE(OnlyRectIs(bitmap, 0, 0, 4, 4, kBlue, kBlack));
}

TEST(CanvasLineTest, TheTitleUnderlineCoversExactlyItsTwoRows) {
  Bitmap bitmap(640, 480);
  bitmap.canvas.PenColor = kWhite;
  bitmap.canvas.PenWidth = 2;
  // A pen of 2 starts one row above the given one, 118 - 2 / 2 = 117, and so takes rows 117 and
  // 118. Column 212 is the end and stays free.
  bitmap.canvas.Line(100, 118, 212, 118);
  EXPECT_TRUE(OnlyRectIs(bitmap, 100, 117, 212, 119, kWhite, kBlack));
}

// Across its direction a line starts width / 2, in whole numbers, before the given coordinate: a
// pen of 3 at x = 5 takes columns 4 to 6, a pen of 2 takes 4 and 5.
TEST(CanvasLineTest, StraightLinesCoverPenWidthAndExcludeTheEnd) {
  struct Case {
    const char* name;
    int width;
    int x1, y1, x2, y2;
    // The start is drawn and the end is not, in either direction: from 8 to 2 the line takes
    // columns 3 to 8, hence 3 and 9 here. In the clipped case the pen takes rows -1 and 0, and
    // only row 0 is left.
    int wantX1, wantY1, wantX2, wantY2;
  };
  const std::vector<Case> cases = {
      {"width 1 right", 1, 2, 5, 8, 5, 2, 5, 8, 6},
      {"width 1 left", 1, 8, 5, 2, 5, 3, 5, 9, 6},
      {"width 3 down", 3, 5, 1, 5, 7, 4, 1, 7, 7},
      {"width 2 up", 2, 5, 9, 5, 3, 4, 4, 6, 10},
      {"width 0 draws as 1", 0, 1, 1, 4, 1, 1, 1, 4, 2},
      {"a point draws nothing", 2, 3, 3, 3, 3, 0, 0, 0, 0},
      {"clipped", 2, -5, 0, 20, 0, 0, 0, 12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap bitmap(12, 12);
    bitmap.canvas.PenColor = kRed;
    bitmap.canvas.PenWidth = c.width;
    bitmap.canvas.Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(OnlyRectIs(bitmap, c.wantX1, c.wantY1, c.wantX2, c.wantY2, kRed, kBlack));
  }
}

TEST(CanvasLineTest, DiagonalStepsOnePixelPerRowAndKeepsTheBrush) {
  Bitmap bitmap(6, 6);
  bitmap.canvas.BrushColor = kGreen;
  bitmap.canvas.PenColor = kRed;
  bitmap.canvas.Line(0, 0, 4, 4);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      // The end (4, 4) is left out, so the last red pixel is (3, 3).
      EXPECT_EQ(bitmap.Pixel(x, y), x == y && x < 4 ? kRed : kBlack) << x << ", " << y;
    }
  }
  // Line draws in the pen's colour and must leave the brush as it was for the next FillRect or
  // TextOut.
  EXPECT_EQ(bitmap.canvas.BrushColor, kGreen);
}

// A 3 x 2 source with distinct pixels.
Bitmap Numbered() {
  Bitmap source(3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // The factors 1 to 6 give 0x102030 up to 0x60C120. All fit in the 24 colour bits, and none
      // is black or the green used as a ground, so a misplaced pixel is noticed.
      source.SetPixel(x, y, 0x102030 * static_cast<Rgb>(1 + x + 3 * y));
    }
  }
  return source;
}

TEST(CanvasCopyRectTest, CopiesPlainOrInvertedWithinBothBitmaps) {
  const Bitmap source = Numbered();
  struct Case {
    const char* name;
    CopyMode mode;
    int dx, dy, sx, sy, w, h;
  };
  const std::vector<Case> cases = {
      {"plain whole", CopyMode::Plain, 1, 1, 0, 0, 3, 2},
      {"inverted whole", CopyMode::Inverted, 1, 1, 0, 0, 3, 2},
      {"source part", CopyMode::Plain, 0, 0, 1, 1, 2, 1},
      {"beyond the source", CopyMode::Plain, 2, 0, 1, 0, 5, 5},
      {"beyond the destination", CopyMode::Inverted, 3, 3, 0, 0, 3, 2},
      {"negative destination", CopyMode::Plain, -1, -1, 0, 0, 3, 2},
      {"negative source", CopyMode::Inverted, 0, 0, -2, -1, 3, 3},
      {"empty", CopyMode::Plain, 0, 0, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap target(4, 4);
    target.canvas.BrushColor = kGreen;
    target.canvas.FillRect(0, 0, 4, 4);
    target.canvas.Mode = c.mode;
    target.canvas.CopyRect(c.dx, c.dy, source, c.sx, c.sy, c.w, c.h);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        // The source pixel that lands here, if any.
        const int sx = c.sx + x - c.dx;
        const int sy = c.sy + y - c.dy;
        // A pixel is copied only if it lies in the requested rectangle and its origin lies in the
        // 3 x 2 source. The loops themselves keep to the target's bounds.
        const bool copied = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h && sx >= 0 &&
                            sx < 3 && sy >= 0 && sy < 2;
        Rgb want = kGreen;
        if (copied) {
          const Rgb p = source.Pixel(sx, sy);
          // The complement also sets the bits above the colour, so the mask takes them off again.
          want = c.mode == CopyMode::Plain ? p : ~p & 0xFFFFFF;
        }
        EXPECT_EQ(target.Pixel(x, y), want) << x << ", " << y;
      }
    }
  }
}

TEST(CanvasCopyRectTest, OverlappingCopyWithinOneBitmapReadsTheOriginal) {
  Bitmap bitmap = Numbered();
  const Bitmap before = bitmap;
  // The areas share column 1. Copied in place from left to right, column 1 would be overwritten
  // before it is read for column 2, and column 0 would appear three times. `before` keeps the
  // values to compare with.
  bitmap.canvas.CopyRect(1, 0, bitmap, 0, 0, 2, 2);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(bitmap.Pixel(0, y), before.Pixel(0, y));
    EXPECT_EQ(bitmap.Pixel(1, y), before.Pixel(0, y));
    EXPECT_EQ(bitmap.Pixel(2, y), before.Pixel(1, y));
  }
}

TEST(CanvasCopyRectTest, InvertedKeepsOnlyTheColourBits) {
  Bitmap source(1, 1);
  source.SetPixel(0, 0, 0x00123456);
  Bitmap target(1, 1);
  target.canvas.Mode = CopyMode::Inverted;
  target.canvas.CopyRect(0, 0, source, 0, 0, 1, 1);
  // The plain complement is 0xFFEDCBA9. With its top byte left in, the pixel would not equal the
  // same colour set directly.
  EXPECT_EQ(target.Pixel(0, 0), 0x00EDCBA9u);
}

// --- What the canvas notes as drawn -----------------------------------------

std::vector<PixelRect> Sorted(std::span<const PixelRect> rects) {
  std::vector<PixelRect> sorted(rects.begin(), rects.end());
  std::sort(sorted.begin(), sorted.end(), [](const PixelRect& a, const PixelRect& b) {
    // All four fields take part, so two lists with the same rectangles sort to the same sequence
    // and the tests do not depend on the order in which Drawn() gives them.
    return std::tie(a.y, a.x, a.h, a.w) < std::tie(b.y, b.x, b.h, b.w);
  });
  return sorted;
}

TEST(BitmapDrawnTest, NotesEveryPixelTheCanvasMayHaveChangedAndNothingElse) {
  struct Case {
    const char* name;
    std::function<void(Bitmap&, TextRasterizer&)> draw;
    std::vector<PixelRect> want;  // sorted by top, then left
  };
  // The copy rows capture this by reference, so it has to live until the loop below has called
  // them.
  const Bitmap source = Numbered();  // 3 x 2
  const std::vector<Case> cases = {
      {"nothing", [](Bitmap&, TextRasterizer&) {}, {}},
      {"fill", [](Bitmap& b, TextRasterizer&) { b.canvas.FillRect(2, 3, 6, 5); }, {{2, 3, 4, 2}}},
      {"fill over the corner",
       [](Bitmap& b, TextRasterizer&) { b.canvas.FillRect(-5, -5, 3, 2); },
       {{0, 0, 3, 2}}},
      {"fill beside the bitmap",
       [](Bitmap& b, TextRasterizer&) { b.canvas.FillRect(30, 0, 40, 5); },
       {}},
      {"empty fill", [](Bitmap& b, TextRasterizer&) { b.canvas.FillRect(3, 3, 3, 8); }, {}},
      {"fill of the colour already there",
       [](Bitmap& b, TextRasterizer&) {
         // The bitmap starts black, so this fill changes no pixel and must leave no note.
         b.canvas.BrushColor = kBlack;
         b.canvas.FillRect(0, 0, 20, 10);
       },
       {}},
      {"fill over a few rows of another colour",
       [](Bitmap& b, TextRasterizer&) {
         // The white pixels make rows 2 and 6 the only ones the fill changes. The note runs from
         // the first changed row to the last over the fill's full width: columns 5 to 19, rows 2
         // to 6. Rows 3 to 5 are included although they were black already.
         b.SetPixel(7, 2, kWhite);
         b.SetPixel(19, 6, kWhite);
         b.canvas.BrushColor = kBlack;
         b.canvas.FillRect(5, 0, 20, 10);
       },
       {{5, 2, 15, 5}}},
      {"text box, clipped",
       [](Bitmap& b, TextRasterizer& f) {
         // Of the 4 x 3 box at (18, 8) only 2 x 2 pixels lie on the 20 x 10 bitmap, and only these
         // are noted.
         b.canvas.Font = &f;
         b.canvas.TextOut(18, 8, "x");  // a 4 x 3 box
       },
       {{18, 8, 2, 2}}},
      {"text without a face", [](Bitmap& b, TextRasterizer&) { b.canvas.TextOut(1, 1, "x"); }, {}},
      {"copy",
       [&](Bitmap& b, TextRasterizer&) { b.canvas.CopyRect(5, 1, source, 0, 0, 3, 2); },
       {{5, 1, 3, 2}}},
      {"copy over the edge",
       [&](Bitmap& b, TextRasterizer&) { b.canvas.CopyRect(18, 9, source, 0, 0, 3, 2); },
       {{18, 9, 2, 1}}},
      {"copy of nothing",
       [&](Bitmap& b, TextRasterizer&) { b.canvas.CopyRect(1, 1, source, 3, 0, 3, 2); },
       {}},
      {"wide line",
       [](Bitmap& b, TextRasterizer&) {
         b.canvas.PenWidth = 2;
         b.canvas.Line(1, 5, 9, 5);
       },
       {{1, 4, 8, 2}}},
      {"diagonal line",
       [](Bitmap& b, TextRasterizer&) { b.canvas.Line(0, 0, 4, 4); },
       {{0, 0, 4, 4}}},
      {"a point", [](Bitmap& b, TextRasterizer&) { b.canvas.Line(3, 3, 3, 3); }, {}},
      {"two apart",
       [](Bitmap& b, TextRasterizer&) {
         b.canvas.FillRect(0, 0, 2, 2);
         b.canvas.FillRect(5, 5, 7, 7);
       },
       {{0, 0, 2, 2}, {5, 5, 2, 2}}},
      {"side by side",
       [](Bitmap& b, TextRasterizer&) {
         // The two fills share an edge at x = 2 without overlapping, and that is enough to join
         // them.
         b.canvas.FillRect(0, 0, 2, 2);
         b.canvas.FillRect(2, 0, 4, 2);
       },
       {{0, 0, 4, 2}}},
      {"one pixel between",
       [](Bitmap& b, TextRasterizer&) {
         // Column 2 stays free between the fills, so they remain two rectangles.
         b.canvas.FillRect(0, 0, 2, 2);
         b.canvas.FillRect(3, 0, 5, 2);
       },
       {{0, 0, 2, 2}, {3, 0, 2, 2}}},
      {"text on a cleared panel",
       [](Bitmap& b, TextRasterizer& f) {
         // The text box lies inside the panel that is already noted, so it adds no rectangle of
         // its own.
         b.canvas.FillRect(10, 0, 20, 10);
         b.canvas.Font = &f;
         b.canvas.TextOut(12, 2, "x");
       },
       {{10, 0, 10, 10}}},
      {"a bridge joins both",
       [](Bitmap& b, TextRasterizer&) {
         // The third fill takes columns 1 to 6 and overlaps both others, so all three must end as
         // one. Joined to just one neighbour, it would leave two rectangles that overlap.
         b.canvas.FillRect(0, 0, 2, 2);
         b.canvas.FillRect(6, 0, 8, 2);
         b.canvas.FillRect(1, 1, 7, 2);
       },
       {{0, 0, 8, 2}}},
      {"too many apart",
       [](Bitmap& b, TextRasterizer&) {
         // Nine single pixels in rows 0 and 2 by turns, none touching another. That is more than
         // the notes keep apart, so one rectangle around them all remains: columns 0 to 16, rows 0
         // to 2.
         for (int x = 0; x < 18; x += 2) {
           b.canvas.FillRect(x, x % 4, x + 1, x % 4 + 1);
         }
       },
       {{0, 0, 17, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StripedFont font;
    Bitmap bitmap(20, 10);  // black
    // Red on black, so that drawing really changes pixels. A fill in the ground's own colour would
    // leave no note.
    bitmap.canvas.BrushColor = kRed;
    bitmap.canvas.PenColor = kRed;
    c.draw(bitmap, font);
    EXPECT_EQ(Sorted(bitmap.Drawn()), c.want);
  }
}

// A fill skips rows that an earlier fill left in its colour. Random drawing
// on one bitmap that keeps that knowledge and on one that is made to forget
// it before every call must give the same pixels and the same notes.
TEST(CanvasFillRectTest, SkippingRowsKnownFilledChangesNothing) {
  const Bitmap source = Numbered();
  StripedFont font;
  Bitmap knowing(40, 30);
  Bitmap forgetting(40, 30);
  // A fixed seed repeats the same drawing in each run, so a reported step can be reached again.
  std::uint32_t seed = 11;
  const auto next = [&seed](int below) {
    seed = seed * 1'103'515'245u + 12'345u;
    // Takes the upper bits, because the low bits of such a generator repeat after a short cycle.
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(below));
  };
  // Few colours make it common for a fill to meet rows that already have its colour, which is the
  // case under test.
  const Rgb palette[] = {kBlack, kRed, kBlue};
  for (int step = 0; step < 4000; ++step) {
    const int op = next(10);
    // Starts from -5 to 44 on a bitmap 40 wide, so shapes also cross the edges or miss it. All
    // values are drawn before the inner loop, since both bitmaps must get the same call.
    const int x = next(50) - 5;
    const int y = next(40) - 5;
    const int x2 = x + next(45);
    const int y2 = y + next(35);
    const Rgb colour = palette[next(3)];
    // Called for its effect alone. It must not add to Drawn(), or the two lists compared below
    // would differ.
    forgetting.Pixels();  // anything known of its rows is gone
    for (Bitmap* b : {&knowing, &forgetting}) {
      Canvas& c = b->canvas;
      c.BrushColor = colour;
      c.PenColor = colour;
      c.Font = &font;
      // Six steps in ten are fills. The other calls, one in ten each, change pixels in between,
      // and what is known of the rows has to keep up with them.
      if (op < 6) {
        c.FillRect(x, y, x2, y2);
      } else if (op == 6) {
        c.TextOut(x, y, "t");
      } else if (op == 7) {
        c.CopyRect(x, y, source, 0, 0, 3, 2);
      } else if (op == 8) {
        c.Line(x, y, x2, y2);
      } else if (x >= 0 && x < 40 && y >= 0 && y < 30) {
        b->SetPixel(x, y, colour);
      }
    }
    // Stops at the first difference, as later steps would only repeat it.
    ASSERT_TRUE(knowing == forgetting) << "step " << step;
    ASSERT_EQ(Sorted(knowing.Drawn()), Sorted(forgetting.Drawn())) << "step " << step;
    // Clears both lists or neither, on about every fourth step, so that notes pile up and join
    // over several calls in between.
    if (next(4) == 0) {
      knowing.ForgetDrawn();
      forgetting.ForgetDrawn();
    }
  }
}

TEST(BitmapDrawnTest, ForgetsOnRequestAndCountsTakenPixelsAsDrawnAllOver) {
  Bitmap bitmap(6, 4);
  EXPECT_TRUE(bitmap.Drawn().empty());
  bitmap.canvas.BrushColor = kRed;
  bitmap.canvas.FillRect(1, 1, 2, 2);
  ASSERT_FALSE(bitmap.Drawn().empty());
  bitmap.ForgetDrawn();
  EXPECT_TRUE(bitmap.Drawn().empty());
  const std::vector<PixelRect> whole = {{0, 0, 6, 4}};

  Bitmap copied(bitmap);
  // The source's list is empty at this point, yet the copy counts as drawn all over: its notes
  // come from taking the pixels, not from the source's notes.
  EXPECT_EQ(Sorted(copied.Drawn()), whole);
  Bitmap assigned(6, 4);
  assigned = bitmap;
  EXPECT_EQ(Sorted(assigned.Drawn()), whole);
  Bitmap moved(std::move(copied));
  EXPECT_EQ(Sorted(moved.Drawn()), whole);
  EXPECT_TRUE(copied.Drawn().empty());  // NOLINT(bugprone-use-after-move): documented state
  // Changes from 2 x 2 to 6 x 4, and the note has to cover the new size.
  Bitmap moveAssigned(2, 2);
  moveAssigned = std::move(moved);
  EXPECT_EQ(Sorted(moveAssigned.Drawn()), whole);
  // Being copied from leaves a bitmap's own notes as they were.
  EXPECT_TRUE(bitmap.Drawn().empty());
}

}  // namespace
}  // namespace veldran::test
