// The catalogues as the build compiles them in: each language's MO file, as
// msgfmt wrote it, for catalogue.cpp to read.
#pragma once

#include <span>
#include <string_view>

namespace veldran {

struct CompiledCatalogue {
  std::string_view code;  // as --lang takes it: "en"
  std::span<const unsigned char> mo;
};

// In the order the build lists the languages.
std::span<const CompiledCatalogue> CompiledCatalogues();

}  // namespace veldran
