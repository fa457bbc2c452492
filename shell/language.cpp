// The language rule, and the environment it is read from.
#include "language.h"

#include <cstdlib>

#include "ascii.h"
#include "catalogue.h"

namespace veldran {

// Japanese comes first and the catalogues follow in their own order; LanguageChoices lists the
// codes in that order, and the lookups below take the first match.
std::vector<std::string_view> LanguageCodes() {
  std::vector<std::string_view> codes = {kJapanese};
  for (const Catalogue& catalogue : Catalogues()) {
    codes.push_back(catalogue.code);
  }
  return codes;
}

std::string LanguageChoices() {
  const std::vector<std::string_view> codes = LanguageCodes();
  std::string text;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i > 0) {
      // With three codes, i = 1 gets ", " and i = 2 gets " or ", giving "a, b or c"; a single code
      // gets no separator.
      text += i + 1 == codes.size() ? " or " : ", ";
    }
    text += codes[i];
  }
  return text;
}

std::optional<std::string_view> ParseLanguage(std::string_view text) {
  for (const std::string_view code : LanguageCodes()) {
    if (EqualsIgnoringCase(text, code)) {
      // Hands back the list's own spelling, so the result neither keeps the caller's letter case
      // nor points into its text.
      return code;
    }
  }
  return std::nullopt;
}

LocaleVariables LocaleFromEnvironment() {
  const auto read = [](const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads as empty, since a std::string must not be built from a null pointer.
    return std::string(value != nullptr ? value : "");
  };
  return {read("LC_ALL"), read("LC_MESSAGES"), read("LANG"), read("LANGUAGE")};
}

namespace {

// The game's code a locale name or a LANGUAGE entry begins with.
std::optional<std::string_view> CodeAtStart(std::string_view name) {
  for (const std::string_view code : LanguageCodes()) {
    if (name.starts_with(code)) {
      return code;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view LanguageOfLocale(const LocaleVariables& locale) {
  std::string_view name = locale.lcAll;
  if (name.empty()) {
    name = locale.lcMessages;
  }
  if (name.empty()) {
    name = locale.lang;
  }
  // Decided before LANGUAGE is looked at, so that list has no effect in an unset or C locale.
  if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) {
    return kJapanese;
  }
  std::string_view list = locale.language;
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    if (const auto code = CodeAtStart(list.substr(0, colon))) {
      return *code;
    }
    // Without a colon this was the last entry, and emptying the list ends the loop.
    list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
  }
  // A locale that is set but matches no code gets English, unlike an unset one.
  return CodeAtStart(name).value_or(kEnglish);
}

std::string_view ChooseLanguage(std::optional<std::string_view> commandLine,
                                std::optional<std::string_view> settings,
                                const LocaleVariables& locale) {
  return LanguageSources{commandLine, LanguageOfLocale(locale)}.With(settings);
}

}  // namespace veldran
