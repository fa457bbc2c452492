// The choice of the language, from the command line, the settings file and
// the locale's variables, and the texts looked up in its catalogue.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "catalogue.h"
#include "language.h"
#include "shell_fixture.h"
#include "startup.h"

namespace veldran::test {
namespace {

const std::optional<std::string_view> kNone;
const std::optional<std::string_view> kJa = kJapanese;
const std::optional<std::string_view> kEn = kEnglish;
const std::optional<std::string_view> kDe = "de";
const std::optional<std::string_view> kEs = "es";

TEST(LanguageTest, ChoiceFollowsCommandLineThenSettingsThenLocale) {
  const struct {
    std::optional<std::string_view> commandLine;
    std::optional<std::string_view> settings;
    LocaleVariables locale;  // LC_ALL, LC_MESSAGES, LANG, LANGUAGE
    std::string_view want;
  } cases[] = {
      // the command line, then the settings file, whatever the locale says
      {kEn, kJa, {"", "", "ja_JP.UTF-8", ""}, "en"},
      {kJa, kEn, {"", "", "en_US.UTF-8", ""}, "ja"},
      {kNone, kJa, {"", "", "en_US.UTF-8", ""}, "ja"},
      {kNone, kEn, {"", "", "C.UTF-8", ""}, "en"},
      {kDe, kEs, {"", "", "ja_JP.UTF-8", "ja"}, "de"},
      {kNone, kEs, {"", "", "de_DE.UTF-8", "de"}, "es"},
      // the locale's name: LC_ALL, else LC_MESSAGES, else LANG, empty ones skipped
      {kNone, kNone, {"", "", "en_US.UTF-8", ""}, "en"},
      {kNone, kNone, {"", "", "ja_JP.UTF-8", ""}, "ja"},
      {kNone, kNone, {"ja_JP.UTF-8", "en_GB.UTF-8", "en_US.UTF-8", ""}, "ja"},
      {kNone, kNone, {"", "ja_JP.eucJP", "en_US.UTF-8", ""}, "ja"},
      {kNone, kNone, {"", "en_GB.UTF-8", "ja_JP.UTF-8", ""}, "en"},
      {kNone, kNone, {"C", "", "en_US.UTF-8", ""}, "ja"},
      // no locale, C or POSIX: the game's own language, LANGUAGE unheard
      {kNone, kNone, {"", "", "", ""}, "ja"},
      {kNone, kNone, {"", "", "C", ""}, "ja"},
      {kNone, kNone, {"", "", "POSIX", ""}, "ja"},
      {kNone, kNone, {"", "", "C.UTF-8", ""}, "ja"},
      {kNone, kNone, {"", "", "C.utf8", "en"}, "ja"},
      {kNone, kNone, {"", "", "POSIX", "fr:de:en"}, "ja"},
      {kNone, kNone, {"", "", "", "en_US:en"}, "ja"},
      // a name beginning with one of the game's codes gives that language,
      // any other English; installed or not
      {kNone, kNone, {"", "", "de_DE.UTF-8", ""}, "de"},
      {kNone, kNone, {"", "", "de_AT@euro", ""}, "de"},
      {kNone, kNone, {"", "", "es_ES.UTF-8", ""}, "es"},
      {kNone, kNone, {"es_MX.UTF-8", "", "de_DE.UTF-8", ""}, "es"},
      {kNone, kNone, {"", "de_CH.UTF-8", "es_ES.UTF-8", ""}, "de"},
      {kNone, kNone, {"", "", "fr_FR@euro", ""}, "en"},
      {kNone, kNone, {"", "", "pt_BR.UTF-8", ""}, "en"},
      {kNone, kNone, {"", "", "xx_NOWHERE.UTF-8", ""}, "en"},
      {kNone, kNone, {"", "", "ja", ""}, "ja"},
      {kNone, kNone, {"", "", "japanese", ""}, "ja"},
      // LANGUAGE: its first entry that is one of the game's languages
      {kNone, kNone, {"", "", "en_US.UTF-8", "ja"}, "ja"},
      {kNone, kNone, {"", "", "ja_JP.UTF-8", "en_GB:ja"}, "en"},
      {kNone, kNone, {"", "", "en_US.UTF-8", "fr:de:en"}, "de"},
      {kNone, kNone, {"", "", "de_DE.UTF-8", "fr:es_MX:de"}, "es"},
      {kNone, kNone, {"", "", "de_DE.UTF-8", "fr:ja_JP:de:en"}, "ja"},
      {kNone, kNone, {"", "", "ja_JP.UTF-8", "fr:de"}, "de"},
      {kNone, kNone, {"", "", "en_US.UTF-8", "::ja::"}, "ja"},
      {kNone, kNone, {"", "", "es_AR.UTF-8", "fr:it"}, "es"},
      {kNone, kNone, {"", "", "de_DE.UTF-8", ":"}, "de"},
      {kNone, kNone, {"", "", "fr_FR.UTF-8", "pt_BR:fr"}, "en"},
      // but not above the settings file or the command line
      {kNone, kEn, {"", "", "en_US.UTF-8", "ja"}, "en"},
      {kEn, kNone, {"", "", "ja_JP.UTF-8", "ja"}, "en"},
      {kNone, kDe, {"", "", "es_ES.UTF-8", "es"}, "de"},
  };
  for (const auto& c : cases) {
    const LocaleVariables& l = c.locale;
    SCOPED_TRACE("--lang " + std::string(c.commandLine.value_or("-")) +
                 ", Language=" + std::string(c.settings.value_or("-")) + ", LC_ALL=" + l.lcAll +
                 " LC_MESSAGES=" + l.lcMessages + " LANG=" + l.lang + " LANGUAGE=" + l.language);
    EXPECT_EQ(ChooseLanguage(c.commandLine, c.settings, c.locale), c.want);
  }
}

TEST(LanguageTest, CodesInAnyLetterCaseAndNothingElse) {
  EXPECT_EQ(LanguageChoices(), "ja, en, de or es");
  const struct {
    const char* text;
    std::optional<std::string_view> want;
  } cases[] = {
      {"ja", kJa},    {"en", kEn},        {"EN", kEn},    {"Ja", kJa},
      {"", kNone},    {"jp", kNone},      {"eng", kNone}, {"en_US", kNone},
      {" en", kNone}, {"english", kNone}, {"de", kDe},    {"DE", kDe},
      {"eS", kEs},    {"de_DE", kNone},   {"esp", kNone}, {"ger", kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseLanguage(c.text), c.want) << c.text;
  }
}

TEST(CatalogueTest, JapaneseIsTheTextItselfAndOthersItsTranslation) {
  EXPECT_EQ(Translate(kJapanese, "ポーズ中"), "ポーズ中");
  EXPECT_EQ(Translate(kEnglish, "ポーズ中"), "Paused");
  EXPECT_EQ(Translate("de", "ポーズ中"), "Pause");
  EXPECT_EQ(Translate("es", "ポーズ中"), "Pausa");
  EXPECT_EQ(Translate("es", "!エラー!ボタンに設定するキーを押してください"),
            "Pulsa la tecla de ¡Error!");
  EXPECT_EQ(Translate(kEnglish, kAlreadyRunningMessage), "VELDRAN seems to be running already");
  // A text the catalogue lacks shows as it is, and so does every text in a
  // language the game does not have.
  EXPECT_EQ(Translate(kEnglish, "GAME OVER"), "GAME OVER");
  EXPECT_EQ(Translate(kEnglish, "ポーズ中", "another context"), "ポーズ中");
  EXPECT_EQ(Translate("xx", "ポーズ中"), "ポーズ中");
}

// The lookup halves the table: each entry must be found where it stands.
TEST(CatalogueTest, EveryEntryIsFoundAndTranslated) {
  ASSERT_FALSE(Catalogues().empty());
  for (const Catalogue& catalogue : Catalogues()) {
    ASSERT_FALSE(catalogue.entries.empty()) << catalogue.code;
    for (const CatalogueEntry& entry : catalogue.entries) {
      EXPECT_EQ(Translate(catalogue.code, entry.id, entry.context), entry.text) << entry.id;
      EXPECT_FALSE(entry.text.empty()) << entry.id;
    }
  }
}

class LanguageSettingTest : public ShellTest {};

// [Display] Language is the player's to write: read, and left in the file as
// it is, whatever the game writes besides.
TEST_F(LanguageSettingTest, ReadNeverWrittenAndBelowTheCommandLine) {
  const struct {
    std::optional<std::string> entry;  // Language=...
    std::optional<std::string_view> commandLine;
    std::string_view locale;
    std::string_view want;
  } cases[] = {
      {std::nullopt, kNone, "ja", "ja"}, {std::nullopt, kNone, "en", "en"},
      {"en", kNone, "ja", "en"},         {"JA", kNone, "en", "ja"},
      {"ja", kEn, "ja", "en"},           {"en", kJa, "en", "ja"},
      {"de", kNone, "en", "de"},         {"Es", kNone, "de", "es"},
      {"es", kDe, "ja", "de"},           {std::nullopt, kNone, "es", "es"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.value_or("(none)"));
    FakePlatform fake;
    const std::string text =
        "[Display]\r\n" + (c.entry ? "Language=" + *c.entry + "\r\n" : "") + "Scale=2\r\n";
    fake.settings = text;
    TFrm_Main window(fake, clock, random, WindowRole::Play(), {c.commandLine, c.locale});
    window.FormCreate();
    EXPECT_EQ(window.TextLanguage, c.want);
    EXPECT_TRUE(fake.remarks.empty());
    window.FormClose();
    EXPECT_NE(fake.settings->find(text), std::string::npos) << *fake.settings;
  }
}

// A window made on an English desktop.
class EnglishLocaleTest : public ShellTest {
 protected:
  EnglishLocaleTest() : ShellTest({std::nullopt, kEnglish}) {}
};

TEST_F(EnglishLocaleTest, UnknownValueIsNamedOnceAndTheLocaleDecides) {
  platform.settings = "[Display]\nLanguage=fr\n";
  Create();
  EXPECT_EQ(form.TextLanguage, kEnglish);
  ASSERT_EQ(platform.remarks.size(), 1u);
  EXPECT_EQ(platform.remarks[0], SettingsPath() +
                                     ": the entry Language in [Display] reads \"fr\", which is "
                                     "not ja, en, de or es; the game ignores it.");
  EXPECT_TRUE(platform.messages.empty());
  form.FormClose();
  EXPECT_NE(platform.settings->find("Language=fr\n"), std::string::npos);
}

// Before any settings file: what the player is told when the game cannot
// start speaks the command line's or the locale's language.
TEST(StartupLanguageTest, BoxesSpeakTheLanguageGiven) {
  struct Platform : FakePlatform {
    InstanceGuard TakeInstanceGuard(std::string_view) override { return guard; }
    bool FileExists(const std::string&) override { return false; }
    InstanceGuard guard{GuardOutcome::Taken, {}};
  };
  ManualClock clock;
  ScriptedRandom random;
  const struct {
    GuardOutcome guard;
    std::string_view language;
    const char* message;
  } cases[] = {
      {GuardOutcome::HeldByAnotherCopy, kEnglish, "VELDRAN seems to be running already"},
      {GuardOutcome::Taken, kEnglish, "Cannot find block.bmp"},
      {GuardOutcome::HeldByAnotherCopy, kJapanese, kAlreadyRunningMessage},
      {GuardOutcome::Taken, kJapanese, kTileSheetMissingMessage},
  };
  for (const auto& c : cases) {
    Platform platform;
    platform.guard.outcome = c.guard;
    TFrm_Main window(platform, clock, random);
    EXPECT_NE(RunStartup(platform, window, c.language), kExitOk);
    EXPECT_EQ(platform.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(platform.settingsReads, 0);
  }
}

}  // namespace
}  // namespace veldran::test
