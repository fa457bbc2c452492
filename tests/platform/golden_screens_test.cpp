// Every screen of the screen tour, drawn with the real face and tile sheet,
// against the picture of it stored in tests/data/golden. A screen that changes
// on purpose is accepted by running these tests with VELDRAN_UPDATE_GOLDEN=1
// (or building the target update_golden_screens): that rewrites each stored
// picture that differs and says which changed and by how many pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "bmp_writer.h"
#include "main_form.h"
#include "pictures.h"
#include "screen_tour.h"
#include "sdl_bitmap_io.h"
#include "ttf_text.h"

namespace veldran::test {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = VELDRAN_SOURCE_DIR "/tests/data/golden";
// Relative to the working folder: the build folder of these tests under CTest.
const fs::path kDrawnDir = "golden-drawn";

bool Updating() {
  const char* update = std::getenv("VELDRAN_UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}

// "title-page1-endless" as "TitlePage1Endless", for the test's name.
std::string CaseName(std::string_view screen) {
  std::string name;
  bool upper = true;
  for (const char c : screen) {
    if (c == '-') {
      upper = true;
    } else {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    }
  }
  return name;
}

class GoldenScreenTest : public testing::TestWithParam<std::string_view> {
 protected:
  // One tour draws every screen; each case looks at its own.
  static void SetUpTestSuite() {
    try {
      TtfTextRasterizer font;
      ScreenTour tour(font,
                      LoadBmpFile(VELDRAN_SOURCE_DIR "/assets/" + std::string(kTileSheetName)));
      tour.Run([](std::string_view name, const Bitmap& picture) {
        drawn_.emplace(std::string(name), picture);
      });
    } catch (const std::exception& e) {
      tourError_ = e.what();
    }
  }

  static inline std::map<std::string, Bitmap, std::less<>> drawn_;
  static inline std::string tourError_;
};

TEST_P(GoldenScreenTest, MatchesTheStoredPicture) {
  ASSERT_EQ(tourError_, "");
  const std::string name(GetParam());
  const Bitmap& drawn = drawn_.at(name);
  const fs::path stored = kGoldenDir / (name + ".bmp");

  std::optional<Bitmap> golden;
  std::string unreadable;
  try {
    golden = LoadBmpFile(stored.string());
  } catch (const std::exception& e) {
    unreadable = e.what();
  }
  const PictureDiff diff = golden ? ComparePictures(drawn, *golden) : PictureDiff{};

  if (Updating()) {
    if (golden && diff.Same()) {
      std::cout << "golden " << name << ": unchanged\n";
      return;
    }
    fs::create_directories(kGoldenDir);
    SaveBmp(drawn, stored.string(), BmpEncoding::Compact);
    std::cout << "golden " << name << ": "
              << (!golden            ? std::string("new")
                  : diff.sizeDiffers ? "size changed"
                                     : std::to_string(diff.pixels) + " pixels changed")
              << ", rewritten " << stored.string() << "\n";
    return;
  }

  ASSERT_TRUE(golden) << unreadable
                      << "\nRun the golden screen tests with VELDRAN_UPDATE_GOLDEN=1 to store it.";
  if (!diff.Same()) {
    fs::create_directories(kDrawnDir);
    const fs::path now = fs::absolute(kDrawnDir / (name + ".bmp"));
    SaveBmp(drawn, now.string());
    ADD_FAILURE() << name << ": " << diff.Describe()
                  << "\nThe screen as drawn now: " << now.string()
                  << "\nIf the change is meant, run the golden screen tests with "
                     "VELDRAN_UPDATE_GOLDEN=1 to store it.";
  }
}

INSTANTIATE_TEST_SUITE_P(Tour, GoldenScreenTest, testing::ValuesIn(kTourScreens),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace veldran::test
