// Every screen of the screen tour, drawn with the real face and tile sheet,
// against the picture of it stored in tests/data/golden: in Japanese there,
// and in each other language in the folder of its code (tests/data/golden/en).
// A screen that changes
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
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bmp_writer.h"
#include "language.h"
#include "main_form.h"
#include "pictures.h"
#include "screen_tour.h"
#include "sdl_bitmap_io.h"
#include "source_files.h"
#include "ttf_text.h"

namespace veldran::test {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = TestDataPath("golden");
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

struct Shot {
  std::string_view language;
  std::string_view screen;
};

void PrintTo(const Shot& shot, std::ostream* out) {
  *out << shot.language << ' ' << shot.screen;
}

// Every screen in every language, Japanese first.
std::vector<Shot> AllShots() {
  std::vector<Shot> shots;
  for (const std::string_view language : LanguageCodes()) {
    for (const std::string_view screen : kTourScreens) {
      shots.push_back({language, screen});
    }
  }
  return shots;
}

// Japanese pictures by the screen's name, the others by language and name.
std::string ShotName(const Shot& shot) {
  return shot.language == kJapanese ? std::string(shot.screen)
                                    : std::string(shot.language) + "/" + std::string(shot.screen);
}

class GoldenScreenTest : public testing::TestWithParam<Shot> {
 protected:
  // One tour in each language draws every screen; each case looks at its own.
  static void SetUpTestSuite() {
    try {
      TtfTextRasterizer font;
      for (const std::string_view language : LanguageCodes()) {
        ScreenTour tour(font, LoadBmpFile(SourcePath("assets/" + std::string(kTileSheetName))),
                        language);
        tour.Run([&](std::string_view name, const Bitmap& picture) {
          drawn_.emplace(ShotName({language, name}), picture);
        });
      }
    } catch (const std::exception& e) {
      tourError_ = e.what();
    }
  }

  static inline std::map<std::string, Bitmap, std::less<>> drawn_;
  static inline std::string tourError_;
};

TEST_P(GoldenScreenTest, MatchesTheStoredPicture) {
  ASSERT_EQ(tourError_, "");
  const std::string name = ShotName(GetParam());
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
    fs::create_directories(stored.parent_path());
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
    const fs::path now = fs::absolute(kDrawnDir / (name + ".bmp"));
    fs::create_directories(now.parent_path());
    SaveBmp(drawn, now.string());
    ADD_FAILURE() << name << ": " << diff.Describe()
                  << "\nThe screen as drawn now: " << now.string()
                  << "\nIf the change is meant, run the golden screen tests with "
                     "VELDRAN_UPDATE_GOLDEN=1 to store it.";
  }
}

// TitlePage0 in Japanese, TitlePage0En in English.
INSTANTIATE_TEST_SUITE_P(Tour, GoldenScreenTest, testing::ValuesIn(AllShots()),
                         [](const auto& instance) {
                           const Shot& shot = instance.param;
                           return CaseName(shot.screen) +
                                  (shot.language == kJapanese ? "" : CaseName(shot.language));
                         });

}  // namespace
}  // namespace veldran::test
