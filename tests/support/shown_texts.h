// Which of a catalogue's texts a set of drawn texts shows: a text with
// blanks to fill (%1, %2) is shown by any text drawn from it, and what
// filled its blanks (a key's name) counts as shown as well.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace veldran::test {

// What filled the blanks of `text` to give `drawn`; nullopt when `text`
// has none or `drawn` is not made from it.
std::optional<std::vector<std::string>> FillingsOf(std::string_view drawn, std::string_view text);

// `drawn` and, for each of `texts` with blanks that some drawn text fills,
// that text and its fillings.
std::set<std::string, std::less<>> ShownTexts(const std::set<std::string, std::less<>>& drawn,
                                              const std::set<std::string, std::less<>>& texts);

}  // namespace veldran::test
