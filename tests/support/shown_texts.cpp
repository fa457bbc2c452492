// Drawn texts matched against the texts with blanks they were filled from.
#include "shown_texts.h"

#include <optional>
#include <regex>
#include <vector>

namespace veldran::test {
namespace {

// The text as a pattern: every blank a group.
std::regex PatternOf(std::string_view text) {
  std::string pattern;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      pattern += "(.+)";
      ++i;
    } else if (std::string_view("\\^$.|?*+()[]{}").find(text[i]) != std::string_view::npos) {
      pattern += '\\';
      pattern += text[i];
    } else {
      pattern += text[i];
    }
  }
  return std::regex(pattern);
}

}  // namespace

std::optional<std::vector<std::string>> FillingsOf(std::string_view drawn, std::string_view text) {
  if (text.find("%1") == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string one(drawn);
  std::smatch parts;
  if (!std::regex_match(one, parts, PatternOf(text))) {
    return std::nullopt;
  }
  std::vector<std::string> fillings;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    fillings.push_back(parts[i].str());
  }
  return fillings;
}

// A filling may itself be filled in (a keypad key's name in a line of
// help): the matching goes on until nothing new is found.
std::set<std::string, std::less<>> ShownTexts(const std::set<std::string, std::less<>>& drawn,
                                              const std::set<std::string, std::less<>>& texts) {
  std::set<std::string, std::less<>> shown = drawn;
  for (std::size_t before = 0; before != shown.size();) {
    before = shown.size();
    const std::set<std::string, std::less<>> now = shown;
    for (const std::string& text : texts) {
      for (const std::string& one : now) {
        if (const auto fillings = FillingsOf(one, text)) {
          shown.insert(text);
          shown.insert(fillings->begin(), fillings->end());
        }
      }
    }
  }
  return shown;
}

}  // namespace veldran::test
