// Letter case in names the game matches: ASCII only, whatever the locale.
#pragma once

#include <algorithm>
#include <string_view>

namespace veldran {

// Only A to Z: folding bytes above 0x7F would merge different Shift-JIS or
// UTF-8 names, and the C library's tolower follows the locale.
constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

}  // namespace veldran
