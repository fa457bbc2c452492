// UTF-8, decoded and encoded strictly: shortest forms only, no surrogates,
// nothing beyond U+10FFFF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace veldran {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Character {
  char32_t code = 0;
  std::size_t length = 0;  // in bytes, 1 to 4
};

// The character the bytes start with; nullopt when they start with no
// well-formed UTF-8 sequence (a stray continuation byte, a truncated, overlong
// or out-of-range sequence, an encoded surrogate) or are empty.
std::optional<Utf8Character> DecodeUtf8Character(std::string_view bytes);

// Code points of `utf8`; each byte that starts no well-formed sequence
// becomes U+FFFD, so whatever follows it still decodes.
std::u32string DecodeUtf8(std::string_view utf8);

// Appends the shortest encoding of `c`, which must be a scalar value.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace veldran
