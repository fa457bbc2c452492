// The lines of a controller database (gamecontrollerdb.txt) the game hands to
// SDL: those for this system, one for each controller, and not too many.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veldran {

// SDL adds mappings one at a time, each after a search of all it has, so a
// file of tens of thousands would hold the window for many seconds. The
// community's database has about two thousand, a third of them for Linux.
inline constexpr std::size_t kPadMappingsLimit = 2000;

struct PadMappings {
  std::vector<std::string> lines;
  std::size_t leftOut = 0;  // lines of this system's past the limit
};

// As SDL reads such a file: only lines whose platform field names `platform`
// (in any letter case), and for a controller named twice the later line. The
// first `limit` controllers in the order the file names them; the lines of
// others are only counted.
PadMappings MappingsFor(std::string_view text, std::string_view platform,
                        std::size_t limit = kPadMappingsLimit);

}  // namespace veldran
