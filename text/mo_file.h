// gettext's compiled catalogues, the MO files msgfmt writes: read in place,
// every text a view into the bytes given. Only what the game's catalogues
// need is accepted; plural forms, for one, are refused rather than half
// understood.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veldran {

// What is wrong with an MO file.
class MoError : public std::runtime_error {
 public:
  explicit MoError(const std::string& message) : std::runtime_error(message) {}
};

// One translation. An entry without msgctxt has an empty context.
struct MoEntry {
  std::string_view context;
  std::string_view id;
  std::string_view text;
};

// The translations of `bytes`, in the file's order (msgfmt's: by context and
// msgid together), the header left out; msgfmt has already left out the
// fuzzy and untranslated entries. The views point into `bytes`. Throws
// MoError on a file that is no MO file or is cut short or damaged (a table or
// a text beyond its end, a text without its closing NUL), on plural forms,
// when the header names a charset other than UTF-8, and on a text that is no
// UTF-8. Either byte order is read.
std::vector<MoEntry> ReadMo(std::string_view bytes);

}  // namespace veldran
