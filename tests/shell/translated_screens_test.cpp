// The screens in each language of the catalogues: every text the player reads
// is translated, and every translation is shown somewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "box_font.h"
#include "catalogue.h"
#include "language.h"
#include "screen_tour.h"
#include "settings_screen.h"
#include "shell_fixture.h"
#include "shown_texts.h"
#include "startup.h"
#include "text_layout.h"
#include "utf8.h"

namespace veldran::test {
namespace {

bool HasJapanese(std::string_view text) {
  const std::u32string chars = DecodeUtf8(text);
  return std::any_of(chars.begin(), chars.end(), IsFullWidth);
}

// Every text of the tour, and the key configuration's prompts for each
// capture step and a step beyond them, as drawn in `language`.
std::set<std::string> DrawnTexts(std::string_view language) {
  RecordingBoxFont font;
  ScreenTour tour(font, MakeTileSheet(), language);
  tour.Run([](std::string_view, const Bitmap&) {});

  FakePlatform platform;
  platform.font = &font;
  ManualClock clock;
  ScriptedRandom random;
  TFrm_Main form(platform, clock, random, WindowRole::Play(), {language});
  form.FormCreate();
  form.Btn_DownClick();
  for (int step = 0; step <= 5; ++step) {
    form.SubState = step;
    form.SubFlag = 1;
    form.RefleshText();
  }
  // Keys of every kind of name, on the help screen and the mode page.
  form.CloseScreen();
  form.FMode = TScreenMode::smTitle;
  form.SubState = 1;
  form.KeyLeft = 93;     // the menu key
  form.KeyRight = 96;    // the keypad's 0
  form.KeyDown = 32;     // Space
  form.KeyDown2 = 250;   // no key's
  form.KeyRotate = 112;  // F1
  form.RefleshImage();
  form.OpenHelp();
  form.CloseScreen();
  form.ChooseScale(ScaleRequest::Fixed(2));
  form.OpenSettings();
  std::set<std::string> texts;
  for (const auto& [text, size] : font.texts) {
    texts.insert(text);
  }
  return texts;
}

// Each language of the catalogues, by its code.
class TranslatedScreensTest : public testing::TestWithParam<std::string_view> {};

TEST_P(TranslatedScreensTest, NoJapaneseLeftAndEveryTranslationShown) {
  const std::set<std::string> drawn = DrawnTexts(GetParam());
  for (const std::string& text : drawn) {
    EXPECT_FALSE(HasJapanese(text)) << text;
  }
  // The start-up boxes are the platform's, not drawn on a screen.
  const std::set<std::string_view> boxes = {Translate(GetParam(), kAlreadyRunningMessage),
                                            Translate(GetParam(), kTileSheetMissingMessage)};
  for (const Catalogue& catalogue : Catalogues()) {
    if (catalogue.code != GetParam()) {
      continue;
    }
    std::set<std::string, std::less<>> texts;
    for (const CatalogueEntry& entry : catalogue.entries) {
      texts.emplace(entry.text);
    }
    const auto shown = ShownTexts({drawn.begin(), drawn.end()}, texts);
    for (const CatalogueEntry& entry : catalogue.entries) {
      if (!boxes.contains(entry.text)) {
        EXPECT_TRUE(shown.contains(entry.text)) << entry.text << " is never shown";
      }
    }
  }
}

// The same walk in Japanese meets every text the other one translates: the
// catalogue covers what the screens show.
// A text drawn from one with blanks has the translation of that one, and
// its fillings theirs.
TEST_P(TranslatedScreensTest, EveryJapaneseTextHasItsTranslation) {
  std::set<std::string, std::less<>> withBlanks;
  for (const Catalogue& catalogue : Catalogues()) {
    for (const CatalogueEntry& entry : catalogue.entries) {
      if (entry.id.find("%1") != std::string_view::npos) {
        withBlanks.emplace(entry.id);
      }
    }
  }
  std::vector<std::string> texts;
  for (const std::string& text : DrawnTexts(kJapanese)) {
    texts.push_back(text);
  }
  // Each language is named in itself, in every language.
  std::set<std::string_view> names;
  for (const std::string_view code : LanguageCodes()) {
    names.insert(LanguageName(code));
  }
  while (!texts.empty()) {
    const std::string text = texts.back();
    texts.pop_back();
    if (!HasJapanese(text) || Translate(GetParam(), text) != text || names.contains(text)) {
      continue;
    }
    bool filled = false;
    for (const std::string& blanks : withBlanks) {
      if (const auto fillings = FillingsOf(text, blanks)) {
        filled = true;
        texts.insert(texts.end(), fillings->begin(), fillings->end());
      }
    }
    EXPECT_TRUE(filled) << text << " has no translation";
  }
}

// A window made on a desktop in the language of the catalogue.
class TranslatedWindowTest : public ShellTest,
                             public testing::WithParamInterface<std::string_view> {
 protected:
  TranslatedWindowTest() : ShellTest({std::nullopt, GetParam()}) {}
};

// The version stands in the about screen's text as in its Japanese, after the
// word for it and before the six blanks.
TEST_P(TranslatedWindowTest, AboutScreenShowsTheVersion) {
  RecordingBoxFont font;
  platform.font = &font;
  Create();
  form.Btn_LeftClick();
  const std::string version = " " + std::string(kGameVersion) + "      (";
  EXPECT_TRUE(std::any_of(font.texts.begin(), font.texts.end(), [&](const auto& drawn) {
    return drawn.first.find(version) != std::string::npos;
  }));
}

// As in Japanese: the glyphs of the first screen are ready before it is drawn.
TEST_P(TranslatedWindowTest, FirstScreenFindsEveryGlyphPreparedBeforehand) {
  RecordingBoxFont prepared;
  form.PrepareFirstScreen(prepared);
  std::set<std::pair<char32_t, int>> ready;
  for (const auto& [text, size] : prepared.texts) {
    for (const char32_t c : DecodeUtf8(text)) {
      ready.emplace(c, size);
    }
  }
  RecordingBoxFont font;
  platform.font = &font;
  Create();
  ASSERT_EQ(form.TextLanguage, GetParam());
  ASSERT_FALSE(font.texts.empty());
  for (const auto& [text, size] : font.texts) {
    for (const char32_t c : DecodeUtf8(text)) {
      EXPECT_TRUE(ready.contains({c, size})) << "U+" << std::hex << static_cast<unsigned>(c)
                                             << " at " << std::dec << size << " in " << text;
    }
  }
}

std::vector<std::string_view> TranslatedLanguages() {
  std::vector<std::string_view> codes;
  for (const Catalogue& catalogue : Catalogues()) {
    codes.push_back(catalogue.code);
  }
  return codes;
}

std::string CodeName(const testing::TestParamInfo<std::string_view>& info) {
  return std::string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Catalogues, TranslatedScreensTest,
                         testing::ValuesIn(TranslatedLanguages()), CodeName);
INSTANTIATE_TEST_SUITE_P(Catalogues, TranslatedWindowTest, testing::ValuesIn(TranslatedLanguages()),
                         CodeName);

}  // namespace
}  // namespace veldran::test
