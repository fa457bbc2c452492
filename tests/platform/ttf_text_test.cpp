// Text through the real IPAGothic face: cell boxes, baselines, legibility,
// the glyph cache, and the messages when the face is missing.
#include "ttf_text.h"
#include "source_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace veldran::test {
namespace {

TEST(TextCellsTest, MissingFaceMessageTellsThePlayerWhatToInstall) {
  const std::string message = MissingFaceMessage("fontconfig offered \"DejaVu Sans\" instead");
  EXPECT_NE(message.find("IPAGothic"), std::string::npos) << message;
  EXPECT_NE(message.find("fonts-ipafont-gothic"), std::string::npos) << message;
  EXPECT_NE(message.find("DejaVu Sans"), std::string::npos) << message;
}

TEST(TtfTextRasterizerTest, UnreadableFaceFileIsNamed) {
  const std::string path = SourcePath("CMakeLists.txt");
  try {
    TtfTextRasterizer rasterizer(path);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

// The installed face, opened once for all the rendering tests.
class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (FindIpaGothic()) {
      rasterizer_ = std::make_unique<TtfTextRasterizer>();
    }
  }
  static void TearDownTestSuite() { rasterizer_.reset(); }
  void SetUp() override {
    if (!rasterizer_) {
      GTEST_SKIP() << MissingFaceMessage("not found by fontconfig");
    }
  }
  static TextMask Render(std::string_view text, int points) {
    return rasterizer_->Render(text, points);
  }

  static std::unique_ptr<TtfTextRasterizer> rasterizer_;
};

std::unique_ptr<TtfTextRasterizer> RenderTest::rasterizer_;

int Coverage(const TextMask& mask, int x, int y) {
  return mask.coverage[static_cast<std::size_t>(y * mask.width + x)];
}

bool AnyCoverage(const TextMask& mask, int x1, int x2, int y1, int y2) {
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      if (Coverage(mask, x, y) > 0) {
        return true;
      }
    }
  }
  return false;
}

// Lowest row with any coverage, or -1.
int LowestInkedRow(const TextMask& mask) {
  for (int y = mask.height - 1; y >= 0; --y) {
    if (AnyCoverage(mask, 0, mask.width, y, y + 1)) {
      return y;
    }
  }
  return -1;
}

TEST_F(RenderTest, BoxIsTheCharacterCells) {
  struct Case {
    const char* text;
    int points;
    int width;
    int height;
  };
  // Half a cell per half-width character, a whole one per full-width one,
  // the total rounded half up.
  const std::vector<Case> cases = {
      {"VELDRAN", 10, 46, 13},                         // 7 halves of 13
      {"＞", 10, 13, 13},                              // one full
      {"<エンドレスモード>", 10, 117, 13},             // 2 halves + 8 full
      {"SCORE: 0000000005", 14, 162, 19},              // 17 halves of 19
      {"回転ボタン(J)でゲームスタート", 16, 305, 21},  // 3 halves + 13 full
      {"!=操作説明=!", 48, 384, 64},                   // 4 halves + 4 full
      {"", 10, 0, 13},
      {"\xFF", 10, 7, 13},  // a bad byte takes a half cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TextMask mask = Render(c.text, c.points);
    EXPECT_EQ(mask.width, c.width);
    EXPECT_EQ(mask.height, c.height);
    EXPECT_EQ(mask.coverage.size(), static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
  }
}

TEST_F(RenderTest, EveryCellOnTheGridHasItsGlyph) {
  // "VELDRAN" at 10: cells start at round(i * 6.5).
  const TextMask latin = Render("VELDRAN", 10);
  const std::vector<int> edges = {0, 7, 13, 20, 26, 33, 39, 46};
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    EXPECT_TRUE(AnyCoverage(latin, edges[i], edges[i + 1], 0, latin.height)) << "cell " << i;
  }
  // Full- and half-width mixed: "＞A＞" at 16 (em 21) has cells 0..21, 21..32, 32..53.
  const TextMask mixed = Render("＞A＞", 16);
  ASSERT_EQ(mixed.width, 53);
  EXPECT_TRUE(AnyCoverage(mixed, 0, 21, 0, 21));
  EXPECT_TRUE(AnyCoverage(mixed, 21, 32, 0, 21));
  EXPECT_TRUE(AnyCoverage(mixed, 32, 53, 0, 21));
  // The two arrows are the same glyph in the same place within their cells.
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 21; ++x) {
      ASSERT_EQ(Coverage(mixed, x, y), Coverage(mixed, 32 + x, y)) << x << ", " << y;
    }
  }
}

TEST_F(RenderTest, LettersSitOnTheBaselineAndDescendersGoBelowIt) {
  // IPAGothic's ascent is 0.88 of the em: at 48 points (em 64) the baseline is row 56 or 57.
  const int capitalBottom = LowestInkedRow(Render("E", 48));
  const int descenderBottom = LowestInkedRow(Render("g", 48));
  EXPECT_GE(capitalBottom, 52);
  EXPECT_LE(capitalBottom, 57);
  EXPECT_GT(descenderBottom, capitalBottom + 3);
  EXPECT_FALSE(AnyCoverage(Render("E", 48), 0, 32, 0, 8)) << "capitals start below the top";
}

TEST_F(RenderTest, GlyphsAreSolidAndLegible) {
  // A large bold-ish stroke must reach full coverage somewhere; a blank cell none.
  const TextMask kanji = Render("回", 48);
  EXPECT_EQ(*std::max_element(kanji.coverage.begin(), kanji.coverage.end()), 255);
  const TextMask blank = Render(" \u3000", 20);
  EXPECT_EQ(*std::max_element(blank.coverage.begin(), blank.coverage.end()), 0);
}

TEST_F(RenderTest, CachedGlyphsDoNotLeakAcrossSizes) {
  const TextMask first = Render("回転", 10);
  Render("回転", 16);
  Render("回転", 14);
  const TextMask again = Render("回転", 10);
  EXPECT_EQ(again.width, first.width);
  EXPECT_EQ(again.coverage, first.coverage);
}

TEST_F(RenderTest, NonsenseSizesGiveAnEmptyBox) {
  for (const int points : {0, -5, 100000}) {
    const TextMask mask = Render("GAME OVER", points);
    EXPECT_EQ(mask.width * mask.height, 0) << points;
    EXPECT_TRUE(mask.coverage.empty()) << points;
  }
}

}  // namespace
}  // namespace veldran::test
