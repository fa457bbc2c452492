// The screens in English: every text the player reads is translated, and
// every translation is shown somewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "box_font.h"
#include "catalogue.h"
#include "language.h"
#include "screen_tour.h"
#include "shell_fixture.h"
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
  std::set<std::string> texts;
  for (const auto& [text, size] : font.texts) {
    texts.insert(text);
  }
  return texts;
}

// What a text with %s for numbers looks like once they are filled in.
std::regex Filled(std::string_view text) {
  std::string pattern;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) == "%s") {
      pattern += "[0-9]+";
      ++i;
    } else if (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == ' ' ||
               static_cast<unsigned char>(text[i]) >= 0x80) {
      pattern += text[i];
    } else {
      pattern += std::string("\\") + text[i];
    }
  }
  return std::regex(pattern);
}

TEST(EnglishScreensTest, NoJapaneseLeftAndEveryTranslationShown) {
  const std::set<std::string> drawn = DrawnTexts(kEnglish);
  for (const std::string& text : drawn) {
    EXPECT_FALSE(HasJapanese(text)) << text;
  }
  // The start-up boxes are the platform's, not drawn on a screen.
  const std::set<std::string_view> boxes = {Translate(kEnglish, kAlreadyRunningMessage),
                                            Translate(kEnglish, kTileSheetMissingMessage)};
  for (const Catalogue& catalogue : Catalogues()) {
    if (catalogue.code != kEnglish) {
      continue;
    }
    for (const CatalogueEntry& entry : catalogue.entries) {
      if (boxes.contains(entry.text)) {
        continue;
      }
      // A text with numbers to fill in is drawn with them filled in.
      if (entry.text.find("%s") != std::string_view::npos) {
        const std::regex filled = Filled(entry.text);
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                                [&](const std::string& t) { return std::regex_match(t, filled); }))
            << entry.text << " is never shown";
        continue;
      }
      EXPECT_TRUE(drawn.contains(std::string(entry.text))) << entry.text << " is never shown";
    }
  }
}

// The same walk in Japanese meets every text the English one translates: the
// catalogue covers what the screens show.
TEST(EnglishScreensTest, EveryJapaneseTextHasItsTranslation) {
  for (const std::string& text : DrawnTexts(kJapanese)) {
    if (!HasJapanese(text)) {
      continue;
    }
    // A text with numbers filled in has the English of its template.
    std::string_view shown = text;
    for (const Catalogue& catalogue : Catalogues()) {
      for (const CatalogueEntry& entry : catalogue.entries) {
        if (entry.id.find("%s") != std::string_view::npos &&
            std::regex_match(text, Filled(entry.id))) {
          shown = entry.id;
        }
      }
    }
    EXPECT_NE(Translate(kEnglish, shown), shown) << text << " has no English";
  }
}

// A window made on an English desktop.
class EnglishWindowTest : public ShellTest {
 protected:
  EnglishWindowTest() : ShellTest({std::nullopt, kEnglish}) {}
};

// The version stands in the about screen's English text as in its Japanese.
TEST_F(EnglishWindowTest, AboutScreenShowsTheVersion) {
  RecordingBoxFont font;
  platform.font = &font;
  Create();
  form.Btn_LeftClick();
  const std::string version = "Version " + std::string(kGameVersion) + "      (";
  EXPECT_TRUE(std::any_of(font.texts.begin(), font.texts.end(),
                          [&](const auto& drawn) { return drawn.first.starts_with(version); }));
}

// As in Japanese: the glyphs of the first screen are ready before it is drawn.
TEST_F(EnglishWindowTest, FirstScreenFindsEveryGlyphPreparedBeforehand) {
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
  ASSERT_EQ(form.TextLanguage, kEnglish);
  ASSERT_FALSE(font.texts.empty());
  for (const auto& [text, size] : font.texts) {
    for (const char32_t c : DecodeUtf8(text)) {
      EXPECT_TRUE(ready.contains({c, size})) << "U+" << std::hex << static_cast<unsigned>(c)
                                             << " at " << std::dec << size << " in " << text;
    }
  }
}

}  // namespace
}  // namespace veldran::test
