// Which parts of a picture differ from what the window surface holds, and the
// real window taking over only those.
#include "hand_over.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "sdl_window.h"
#include "sdl_wrap.h"

#include "main_form.h"

namespace veldran {
namespace {

constexpr Rgb kBlue = 0x0000FF;

// An SDL_Rect that compares and prints.
struct Part {
  int x, y, w, h;
  bool operator==(const Part&) const = default;
};
void PrintTo(const Part& r, std::ostream* out) {
  *out << "{" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << "}";
}

sdl::SurfacePtr MakeSurface(int w, int h, Uint32 format) {
  return sdl::SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
}

// A 40 x 30 picture of a few colours and a surface that shows it at `scale`,
// with a copy of what it shows.
struct Shown {
  explicit Shown(int factor = 1, Uint32 format = SDL_PIXELFORMAT_RGB888)
      : picture(40, 30), surface(MakeSurface(40 * factor, 30 * factor, format)), scale(factor) {
    picture.canvas.BrushColor = kRed;
    picture.canvas.FillRect(5, 5, 20, 12);
    kept = picture;
    if (format != SDL_PIXELFORMAT_RGB888) {
      return;
    }
    // Each pixel a scale x scale block, as a window at that scale holds it.
    for (int y = 0; y < surface->h; ++y) {
      auto* row =
          reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                    static_cast<size_t>(y) * static_cast<size_t>(surface->pitch));
      for (int x = 0; x < surface->w; ++x) {
        row[x] = picture.Pixel(x / scale, y / scale);
      }
    }
  }
  // Compared with the surface, or with the copy.
  std::vector<Part> Changed(const SDL_Rect& rect, bool withCopy = false) const {
    std::vector<SDL_Rect> changed;
    if (withCopy) {
      AddChangedParts(picture, rect, Placement{scale}, *surface, kept, changed);
    } else {
      AddChangedParts(picture, rect, Placement{scale}, *surface, changed);
    }
    std::vector<Part> parts;
    for (const SDL_Rect& r : changed) {
      parts.push_back({r.x, r.y, r.w, r.h});
    }
    return parts;
  }
  Bitmap picture;
  Bitmap kept;
  sdl::SurfacePtr surface;
  int scale;
};

struct ChangeCase {
  const char* name;
  std::function<void(Bitmap&)> change;
  SDL_Rect rect;
  std::vector<Part> want;
};

// Changes to the picture of Shown, and the parts that then differ from what
// the surface shows.
std::vector<ChangeCase> ChangeCases() {
  const SDL_Rect whole{0, 0, 40, 30};
  return {
      {"nothing changed", [](Bitmap&) {}, whole, {}},
      {"redrawn the same", [](Bitmap& p) { p.canvas.FillRect(5, 5, 20, 12); }, whole, {}},
      {"one pixel", [](Bitmap& p) { p.SetPixel(7, 9, kBlue); }, whole, {{7, 9, 1, 1}}},
      {"two in one row",
       [](Bitmap& p) {
         p.SetPixel(3, 2, kBlue);
         p.SetPixel(30, 2, kBlue);
       },
       whole,
       {{3, 2, 28, 1}}},
      {"a few quiet rows between are sent along",
       [](Bitmap& p) {
         p.SetPixel(3, 2, kBlue);
         p.SetPixel(6, 9, kBlue);
       },
       whole,
       {{3, 2, 4, 8}}},
      {"eight quiet rows part two bands",
       [](Bitmap& p) {
         p.SetPixel(3, 2, kBlue);
         p.SetPixel(6, 11, kBlue);
       },
       whole,
       {{3, 2, 1, 1}, {6, 11, 1, 1}}},
      {"outside the rectangle asked about",
       [](Bitmap& p) { p.SetPixel(1, 1, kBlue); },
       {2, 2, 10, 10},
       {}},
      {"the rectangle is clipped to the picture",
       [](Bitmap& p) { p.SetPixel(39, 29, kBlue); },
       {30, 20, 50, 50},
       {{39, 29, 1, 1}}},
      {"the last column and row",
       [](Bitmap& p) {
         p.SetPixel(0, 29, kBlue);
         p.SetPixel(39, 29, kBlue);
       },
       whole,
       {{0, 29, 40, 1}}},
  };
}

TEST(ChangedPartsTest, FindsTheBandsOfRowsThatDifferFromTheSurface) {
  for (const int scale : {1, 2}) {
    for (const ChangeCase& c : ChangeCases()) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
      Shown shown(scale);
      c.change(shown.picture);
      EXPECT_EQ(shown.Changed(c.rect), c.want);
    }
  }
}

// The copy tells the same bands at any scale and in any format, the surface
// aside.
TEST(ChangedPartsTest, FindsTheSameBandsInACopyOfWhatTheSurfaceShows) {
  for (const auto& [scale, format] :
       {std::pair{1, SDL_PIXELFORMAT_RGB888}, std::pair{4, SDL_PIXELFORMAT_RGB888},
        std::pair{3, SDL_PIXELFORMAT_RGB565}}) {
    for (const ChangeCase& c : ChangeCases()) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale) + " in " +
                   SDL_GetPixelFormatName(format));
      Shown shown(scale, format);
      c.change(shown.picture);
      EXPECT_EQ(shown.Changed(c.rect, true), c.want);
    }
  }
}

TEST(ChangedPartsTest, KeepShownCopiesOnlyThePartAskedForAndCopiesOfAnotherSizeCountAsChanged) {
  Shown shown(2);
  shown.picture.SetPixel(3, 3, kBlue);
  shown.picture.SetPixel(30, 20, kBlue);
  KeepShown(shown.picture, {0, 0, 10, 10}, shown.kept);
  EXPECT_EQ(shown.kept.Pixel(3, 3), kBlue);
  EXPECT_EQ(shown.kept.Pixel(30, 20), kBlack);
  EXPECT_EQ(shown.Changed({0, 0, 40, 30}, true), (std::vector<Part>{{30, 20, 1, 1}}));
  KeepShown(shown.picture, {25, 15, 100, 100}, shown.kept);  // clipped to the picture
  EXPECT_TRUE(shown.kept == shown.picture);

  Bitmap other(10, 10);
  KeepShown(shown.picture, {0, 0, 40, 30}, other);
  EXPECT_TRUE(other == Bitmap(10, 10));
  std::vector<SDL_Rect> changed;
  AddChangedParts(shown.picture, {2, 3, 4, 5}, Placement{2}, *shown.surface, other, changed);
  ASSERT_EQ(changed.size(), 1U);
  EXPECT_EQ((Part{changed[0].x, changed[0].y, changed[0].w, changed[0].h}), (Part{2, 3, 4, 5}));
}

TEST(ChangedPartsTest, ASurfaceOfAnotherFormatCountsAsChangedWhereAsked) {
  Shown shown(1, SDL_PIXELFORMAT_RGB565);
  EXPECT_EQ(shown.Changed({2, 3, 4, 5}), (std::vector<Part>{{2, 3, 4, 5}}));
  EXPECT_EQ(shown.Changed({30, 20, 50, 50}), (std::vector<Part>{{30, 20, 10, 10}}));
}

// The real window on SDL's dummy display, whose surface lives in memory.
class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { video_ = std::make_unique<sdl::Subsystems>(SDL_INIT_VIDEO); }

  // What the window's surface holds, as a picture.
  Bitmap Held() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_->Handle());
    Bitmap held(surface->w, surface->h);
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                      surface->pitch, SDL_PIXELFORMAT_RGB888, held.Pixels(), surface->w * 4);
    return held;
  }

  std::unique_ptr<sdl::Subsystems> video_;
  std::unique_ptr<SdlWindow> window_ = nullptr;
};

TEST_F(SdlWindowTest, TakesOverWhatWasDrawnAndTheWholePictureForANewSurface) {
  window_ = std::make_unique<SdlWindow>(1, 0);
  Bitmap picture(kScreenWidth, kScreenHeight);
  picture.SetPixel(600, 400, kBlue);  // not drawn by the canvas, yet part of the first picture
  window_->ShowPicture(picture);
  EXPECT_TRUE(Held() == picture);

  picture.ForgetDrawn();
  picture.canvas.BrushColor = kRed;
  picture.canvas.FillRect(10, 20, 30, 40);
  picture.SetPixel(500, 300, kBlue);  // not drawn: the window keeps its old pixel there
  window_->ShowPicture(picture);
  Bitmap want = picture;
  want.SetPixel(500, 300, kBlack);
  EXPECT_TRUE(Held() == want);

  // A new size brings a new surface, which holds nothing of ours.
  SDL_SetWindowSize(window_->Handle(), kScreenWidth, kScreenHeight + 1);
  SDL_SetWindowSize(window_->Handle(), kScreenWidth, kScreenHeight);
  ASSERT_FALSE(Held() == picture);
  window_->Repaint(picture);
  EXPECT_TRUE(Held() == picture);
}

// Each picture pixel as a scale x scale block.
Bitmap Enlarged(const Bitmap& picture, int scale) {
  Bitmap big(picture.Width() * scale, picture.Height() * scale);
  for (int y = 0; y < big.Height(); ++y) {
    for (int x = 0; x < big.Width(); ++x) {
      big.SetPixel(x, y, picture.Pixel(x / scale, y / scale));
    }
  }
  return big;
}

// A scaled window finds the changes in its copy of what it showed: the same
// pictures on the surface as at scale 1, frame after frame, also across a
// new surface.
TEST_F(SdlWindowTest, AScaledWindowTakesOverWhatChangedFrameAfterFrame) {
  constexpr int kScale = 2;
  window_ = std::make_unique<SdlWindow>(kScale, 0);
  Bitmap picture(kScreenWidth, kScreenHeight);
  picture.SetPixel(600, 400, kBlue);
  window_->ShowPicture(picture);
  EXPECT_TRUE(Held() == Enlarged(picture, kScale));

  Bitmap want = picture;
  for (const Rgb colour : {kRed, kBlack, kBlue, kBlue, kWhite}) {
    SCOPED_TRACE(colour);
    picture.ForgetDrawn();
    picture.canvas.BrushColor = colour;
    picture.canvas.FillRect(10, 20, 30, 40);
    picture.canvas.FillRect(300, 200, 302, 450);
    picture.SetPixel(500, 300, colour);  // not drawn: the window keeps its old pixel there
    window_->ShowPicture(picture);
    want = picture;
    want.SetPixel(500, 300, kBlack);
    EXPECT_TRUE(Held() == Enlarged(want, kScale));
  }

  SDL_SetWindowSize(window_->Handle(), kScreenWidth * kScale, kScreenHeight * kScale + 1);
  SDL_SetWindowSize(window_->Handle(), kScreenWidth * kScale, kScreenHeight * kScale);
  window_->Repaint(picture);
  EXPECT_TRUE(Held() == Enlarged(picture, kScale));
  // The new surface's copy starts from what it took over.
  picture.ForgetDrawn();
  picture.canvas.BrushColor = kBlack;
  picture.canvas.FillRect(0, 0, kScreenWidth, kScreenHeight);
  window_->ShowPicture(picture);
  EXPECT_TRUE(Held() == Enlarged(Bitmap(kScreenWidth, kScreenHeight), kScale));
}

}  // namespace
}  // namespace veldran
