// Which language the game speaks: the command line's --lang, else the
// settings file's [Display] Language, else the session's locale. A language is
// named by its code: "ja" for Japanese, the game's own, and the code of each
// catalogue compiled in ("en", "de", "es").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldran {

inline constexpr std::string_view kJapanese = "ja";
// The language of a locale that names none of the game's.
inline constexpr std::string_view kEnglish = "en";

// "ja", then the catalogues' codes in the order the build lists them.
std::vector<std::string_view> LanguageCodes();
// The codes for a message about a value that is none of them:
// "ja, en, de or es".
std::string LanguageChoices();
// A code of LanguageCodes in any letter case, as that code; nullopt for
// anything else.
std::optional<std::string_view> ParseLanguage(std::string_view text);

// The variables gettext reads for the language of messages; empty when unset.
struct LocaleVariables {
  std::string lcAll;
  std::string lcMessages;
  std::string lang;
  std::string language;  // LANGUAGE: a list of languages, colon-separated
};
LocaleVariables LocaleFromEnvironment();

// The language the locale asks for, read from the variables themselves:
// whether the locale is installed (whether setlocale would take it) does not
// matter. The locale's name is the first non-empty of LC_ALL, LC_MESSAGES and
// LANG. None, C, POSIX or C.anything: Japanese. Otherwise the first entry of
// LANGUAGE that begins with one of the game's codes; failing that, the code
// the name begins with, and English for any other name.
std::string_view LanguageOfLocale(const LocaleVariables& locale);

// What is known of the choice before the settings file is read.
struct LanguageSources {
  std::optional<std::string_view> commandLine;  // --lang
  std::string_view locale = kJapanese;          // LanguageOfLocale

  // For what comes before the settings file: the start-up boxes.
  std::string_view BeforeSettings() const { return commandLine.value_or(locale); }
  // With the settings file's [Display] Language, if it has a usable one.
  std::string_view With(std::optional<std::string_view> settings) const {
    return commandLine ? *commandLine : settings.value_or(locale);
  }
};

// The whole rule in one: the command line, the settings file, the locale.
std::string_view ChooseLanguage(std::optional<std::string_view> commandLine,
                                std::optional<std::string_view> settings,
                                const LocaleVariables& locale);

}  // namespace veldran
