// Looking a text up in the catalogue of its language.
#include "catalogue.h"

#include <algorithm>
#include <tuple>

namespace veldran {

// Finds the language's catalogue and searches it by halves; an unknown language or text gives back
// the Japanese.
std::string_view Translate(std::string_view language, std::string_view japanese,
                           std::string_view context) {
  for (const Catalogue& catalogue : Catalogues()) {
    if (catalogue.code != language) {
      continue;
    }
    const auto key = std::tie(context, japanese);
    // Needs entries sorted by this same pair. It stops at the first entry not below the key,
    // perhaps another text, hence the comparison after it.
    const auto it = std::lower_bound(
        catalogue.entries.begin(), catalogue.entries.end(), key,
        [](const CatalogueEntry& e, const auto& k) { return std::tie(e.context, e.id) < k; });
    if (it != catalogue.entries.end() && it->context == context && it->id == japanese) {
      return it->text;
    }
    break;
  }
  return japanese;
}

}  // namespace veldran
