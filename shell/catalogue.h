// The translations of the game's texts. The code writes every text the player
// reads in Japanese, the game's own language, marked with N_ so that
// scripts/po.sh finds it for the template po/veldran.pot; the catalogues
// po/CODE.po give each text in another language and are compiled into the
// game when it is built.
#pragma once

#include <span>
#include <string_view>

namespace veldran {

// Marks a Japanese text for the template; the text itself is unchanged.
constexpr const char* N_(const char* japanese) {
  return japanese;
}

struct CatalogueEntry {
  std::string_view context;  // msgctxt, empty for none
  std::string_view id;       // the Japanese text
  std::string_view text;     // its translation
};

// One language's translations, sorted by context and then id, byte by byte.
struct Catalogue {
  std::string_view code;  // as --lang takes it: "en"
  std::span<const CatalogueEntry> entries;
};

// Every catalogue compiled in, in the order the build lists them.
std::span<const Catalogue> Catalogues();

// `japanese` in `language` (a code of LanguageCodes); the Japanese text itself
// in Japanese, and where the catalogue has no translation for it.
std::string_view Translate(std::string_view language, std::string_view japanese,
                           std::string_view context = {});

}  // namespace veldran
