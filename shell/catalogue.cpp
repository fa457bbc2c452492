// The catalogues read from the MO files compiled in, and a text looked up in
// the catalogue of its language.
#include "catalogue.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue_data.h"
#include "mo_file.h"

namespace veldran {
namespace {

struct ReadCatalogues {
  std::vector<std::vector<CatalogueEntry>> entries;  // a list per language
  std::vector<Catalogue> catalogues;
};

// Read once, on first use: the texts stay in the compiled-in bytes, and
// only the tables of views are made. A catalogue that does not read is the
// build's fault, which the tests find.
ReadCatalogues Read() {
  ReadCatalogues read;
  for (const CompiledCatalogue& compiled : CompiledCatalogues()) {
    const std::string_view bytes(reinterpret_cast<const char*>(compiled.mo.data()),
                                 compiled.mo.size());
    std::vector<CatalogueEntry>& entries = read.entries.emplace_back();
    try {
      for (const MoEntry& e : ReadMo(bytes)) {
        entries.push_back({e.context, e.id, e.text});
      }
    } catch (const MoError& e) {
      throw std::logic_error("the catalogue " + std::string(compiled.code) +
                             " compiled into the game is damaged: " + e.what());
    }
    std::sort(entries.begin(), entries.end(), [](const CatalogueEntry& a, const CatalogueEntry& b) {
      return std::tie(a.context, a.id) < std::tie(b.context, b.id);
    });
  }
  const std::span<const CompiledCatalogue> compiled = CompiledCatalogues();
  for (std::size_t i = 0; i < compiled.size(); ++i) {
    read.catalogues.push_back({compiled[i].code, read.entries[i]});
  }
  return read;
}

}  // namespace

std::span<const Catalogue> Catalogues() {
  static const ReadCatalogues read = Read();
  return read.catalogues;
}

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
