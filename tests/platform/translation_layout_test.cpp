// Every translated text drawn with the real face where its Japanese stands:
// inside the 640 x 480 picture, clear of every other text of its screen, and
// a pause's texts inside the board they cover. Where a translation does not
// fit, its wording is to be shortened, never the font.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board_geometry.h"
#include "catalogue.h"
#include "dice.h"
#include "fake_platform.h"
#include "language.h"
#include "main_form.h"
#include "manual_clock.h"
#include "settings_screen.h"
#include "shown_texts.h"
#include "startup.h"
#include "ttf_text.h"
#include "utf8.h"

namespace veldran::test {
namespace {

struct Box {
  int left = 0;
  int top = 0;
  int right = 0;   // excluded
  int bottom = 0;  // excluded

  bool Overlaps(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  bool Inside(const Box& o) const {
    return left >= o.left && top >= o.top && right <= o.right && bottom <= o.bottom;
  }
};

std::string Describe(const std::string& text, const Box& b) {
  std::ostringstream out;
  out << '"' << text << "\" at (" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom
      << ")";
  return out.str();
}

// The real face, which either notes what each text of a redraw measures, or
// draws one of them alone as a solid box, the others not at all, so that
// where it went can be seen in the picture.
class ProbeFont : public TextRasterizer {
 public:
  struct Call {
    std::string text;
    int width;
    int height;
  };

  TextMask Render(std::string_view utf8, int points) override {
    TextMask mask = real_.Render(utf8, points);
    const int index = count_++;
    if (!probed_) {
      calls.push_back({std::string(utf8), mask.width, mask.height});
      return mask;
    }
    if (index != *probed_) {
      return {};
    }
    std::fill(mask.coverage.begin(), mask.coverage.end(), coverage_);
    return mask;
  }

  bool HasGlyph(char32_t c) { return real_.HasGlyph(c); }

  void Record() {
    calls.clear();
    probed_.reset();
    count_ = 0;
  }
  void Probe(int index, std::uint8_t coverage) {
    probed_ = index;
    coverage_ = coverage;
    count_ = 0;
  }

  std::vector<Call> calls;

 private:
  TtfTextRasterizer real_;
  std::optional<int> probed_;
  std::uint8_t coverage_ = 0;
  int count_ = 0;
};

// The pixels in which two pictures differ, as a box; nullopt if none.
std::optional<Box> DifferingBox(const Bitmap& a, const Bitmap& b) {
  std::optional<Box> box;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        box = box ? Box{std::min(box->left, x), std::min(box->top, y), std::max(box->right, x + 1),
                        std::max(box->bottom, y + 1)}
                  : Box{x, y, x + 1, y + 1};
      }
    }
  }
  return box;
}

class TranslationLayoutTest : public testing::TestWithParam<std::string_view> {
 protected:
  void SetUp() override {
    if (!FindIpaGothic()) {
      GTEST_SKIP() << MissingFaceMessage("not found by fontconfig");
    }
    font_.emplace();
    platform_.font = &*font_;
    form_.FormCreate();
    form_.HighScore = 1'234'567'890;
    form_.HighScore2 = 1'234'567'890;
    // Japanese, the game's own, by the texts every catalogue translates.
    for (const Catalogue& catalogue : Catalogues()) {
      for (const CatalogueEntry& entry : catalogue.entries) {
        if (catalogue.code == GetParam()) {
          translations_.emplace(entry.text);
        } else if (GetParam() == kJapanese) {
          translations_.emplace(entry.id);
        }
      }
    }
  }

  // Draws the screen `redraw` shows, once to measure its texts and twice for
  // each to find it, and checks every translated text among them.
  void Check(const std::string& screen, const std::function<void()>& redraw,
             std::optional<Box> within = std::nullopt) {
    SCOPED_TRACE(screen);
    ProbeFont& font = *font_;
    font.Record();
    redraw();
    const std::vector<ProbeFont::Call> calls = font.calls;
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      font.Probe(static_cast<int>(i), 255);
      redraw();
      const Bitmap solid = platform_.shown;
      font.Probe(static_cast<int>(i), 0);
      redraw();
      const auto box = DifferingBox(solid, platform_.shown);
      ASSERT_TRUE(box) << '"' << calls[i].text << "\" lies wholly outside the picture";
      const bool whole =
          box->right - box->left == calls[i].width && box->bottom - box->top == calls[i].height;
      EXPECT_TRUE(whole) << Describe(calls[i].text, *box) << " runs off the 640 x 480 picture";
      boxes.push_back(*box);
    }
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (!Translated(calls[i].text)) {
        continue;
      }
      ++checked_;
      for (std::size_t j = 0; j < calls.size(); ++j) {
        EXPECT_TRUE(i == j || !boxes[i].Overlaps(boxes[j]))
            << Describe(calls[i].text, boxes[i]) << " overlaps "
            << Describe(calls[j].text, boxes[j]);
      }
      if (within) {
        EXPECT_TRUE(boxes[i].Inside(*within))
            << Describe(calls[i].text, boxes[i]) << " leaves the board it is drawn over";
      }
      shown_.insert(calls[i].text);
    }
    font.Record();
  }

  // A translation, or a text drawn from one with blanks (a key's name).
  bool Translated(const std::string& text) const {
    if (translations_.contains(text)) {
      return true;
    }
    return std::any_of(translations_.begin(), translations_.end(),
                       [&](const std::string& t) { return FillingsOf(text, t).has_value(); });
  }
  // The own screen on show, drawn alone over what was there.
  void DrawOwnScreen() {
    form_.ScreenOnShow()->Draw(form_.BackBuffer->canvas);
    platform_.ShowPicture(*form_.BackBuffer);
  }

  std::optional<ProbeFont> font_;
  FakePlatform platform_;
  ManualClock clock_;
  ScriptedRandom random_;
  TFrm_Main form_{platform_, clock_, random_, WindowRole::Play(), {GetParam()}};
  std::set<std::string, std::less<>> translations_;
  std::set<std::string, std::less<>> shown_;
  int checked_ = 0;
};

TEST_P(TranslationLayoutTest, EveryTextFitsBesideItsNeighbours) {
  TFrm_Main& f = form_;
  const auto text = [&] { f.RefleshText(); };
  Check("title page 0", text);
  f.Btn_RotateClick();
  Check("title page 1, endless", text);
  f.Btn_DownClick();
  Check("title page 1, ten minutes", text);

  f.FMode = TScreenMode::smAbout;
  Check("about", text);

  f.FMode = TScreenMode::smKeyConfig;
  for (int step = 0; step <= 5; ++step) {  // the five actions, and one beyond
    f.SubState = step;
    f.SubFlag = 1;
    Check("key configuration, step " + std::to_string(step), text);
  }

  f.FMode = TScreenMode::smTitle;
  f.SubState = 1;
  f.SubFlag = 1;
  f.Btn_RotateClick();
  ASSERT_EQ(f.FMode, TScreenMode::smTenMinutes);
  f.PzlField.FPending = 999'999'999;
  f.PauseGame();
  ASSERT_TRUE(f.Paused);
  const Box board = {kBoardLeft, kBoardTop, kPanelLeft, kBoardTop + kTileSize * kBoardRows};
  Check(
      "paused game",
      [&] {
        f.ResumeGame();
        f.PauseGame();
      },
      board);

  const auto own = [&] { DrawOwnScreen(); };
  f.OpenSettings();
  Check("settings in a game", own);
  f.CloseScreen();
  f.QuitToTitle();
  f.OpenSettings();
  for (int row = 0; row < static_cast<int>(SettingsRows().size()); ++row) {
    Check("settings, row " + std::to_string(row), own);
    f.KeyPressed(40, false);  // Down arrow
  }
  f.ChooseScale(ScaleRequest::Fixed(3));
  f.ChooseMuted(true);
  f.ChooseFullscreen(true);
  Check("settings changed", own);
  f.CloseScreen();

  // The keys of every kind of name where the design's screens and ours
  // name them: arrows, Space, the menu key, the keypad, a function key and
  // a code of no key.
  const std::uint16_t keySets[][5] = {{37, 40, 39, 32, 38}, {93, 96, 111, 112, 250}};
  for (const auto& keys : keySets) {
    f.KeyLeft = keys[0];
    f.KeyDown = keys[1];
    f.KeyRight = keys[2];
    f.KeyRotate = keys[3];
    f.KeyDown2 = keys[4];
    const std::string named = " with keys " + std::to_string(keys[0]);
    f.FMode = TScreenMode::smTitle;
    f.SubState = 0;
    Check("title page 0" + named, text);
    f.SubState = 1;
    Check("title page 1" + named, text);
    f.FMode = TScreenMode::smAbout;
    Check("about" + named, text);
    f.FMode = TScreenMode::smKeyConfig;
    for (int step = 0; step < 5; ++step) {
      f.SubState = step;
      f.SubFlag = 0;
      Check("key configuration" + named + ", step " + std::to_string(step), text);
    }
    f.FMode = TScreenMode::smTitle;
    f.SubState = 0;
    f.OpenHelp();
    Check("help" + named, own);
    f.CloseScreen();
  }

  // Every translation on a screen was checked; the start-up boxes are the
  // platform's, with no place on a screen.
  const std::set<std::string_view> boxes = {Translate(GetParam(), kAlreadyRunningMessage),
                                            Translate(GetParam(), kTileSheetMissingMessage)};
  const auto shown = ShownTexts(shown_, translations_);
  for (const std::string& translation : translations_) {
    EXPECT_TRUE(shown.contains(translation) || boxes.contains(translation))
        << '"' << translation << "\" was not drawn";
  }
  EXPECT_GT(checked_, 0);
}

// A letter the face lacks would show as its box for a missing character.
TEST_P(TranslationLayoutTest, FaceHasEveryLetterOfEveryText) {
  for (const std::string& translation : translations_) {
    for (const char32_t c : DecodeUtf8(translation)) {
      EXPECT_TRUE(font_->HasGlyph(c)) << "U+" << std::hex << static_cast<unsigned>(c) << " of \""
                                      << translation << "\" has no glyph in IPAGothic";
    }
  }
}

// The letters German and Spanish need beyond ASCII, whether or not today's
// texts use each; and one the face does not have, which is told apart.
TEST(TranslationFaceTest, HasTheLettersOfGermanAndSpanish) {
  if (!FindIpaGothic()) {
    GTEST_SKIP() << MissingFaceMessage("not found by fontconfig");
  }
  TtfTextRasterizer font;
  for (const char32_t c : DecodeUtf8("äöüßÄÖÜ áéíóúüñÁÉÍÓÚÑ ¿¡ «»")) {
    EXPECT_TRUE(font.HasGlyph(c)) << "U+" << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_FALSE(font.HasGlyph(U'\U0001F600'));  // an emoji, which the face lacks
}

std::vector<std::string_view> TranslatedLanguages() {
  std::vector<std::string_view> codes;
  for (const Catalogue& catalogue : Catalogues()) {
    codes.push_back(catalogue.code);
  }
  return codes;
}

INSTANTIATE_TEST_SUITE_P(Catalogues, TranslationLayoutTest,
                         testing::ValuesIn(TranslatedLanguages()),
                         [](const auto& instance) { return std::string(instance.param); });

}  // namespace
}  // namespace veldran::test
