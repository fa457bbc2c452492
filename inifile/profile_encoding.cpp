// Strict both ways: a file is turned into UTF-8 only when it can be turned back
// byte for byte, so that an edit never changes what it did not touch.
#include "profile_encoding.h"

#include <cstdint>
#include <cstdio>

#include "utf8.h"

namespace veldran {
namespace {

// Both UTF-16 marks are two bytes long, so Utf16ToUtf8 skips either one by the size of this one.
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
// The length is given because these marks hold zero bytes. Measured as a C string, the big-endian
// one would come out empty, and an empty prefix matches every file.
constexpr std::string_view kUtf32LeMark{"\xFF\xFE\0\0", 4};
constexpr std::string_view kUtf32BeMark{"\0\0\xFE\xFF", 4};

bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::string Hex(char32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
  return text;
}

// Expects the mark still in front: the loop starts behind it, so the byte positions in messages
// count from the start of the file.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) {
    throw EncodingError("it is marked as UTF-16 text but has an odd number of bytes (" +
                        std::to_string(bytes.size()) + ")");
  }
  // Reads two bytes at `i`; the even length checked above keeps the second one inside the text.
  const auto unitAt = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
  };
  const auto lone = [](char32_t unit, std::size_t at) {
    return EncodingError("it is marked as UTF-16 text but holds a lone surrogate (" + Hex(unit) +
                         ") at byte " + std::to_string(at));
  };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = kUtf16LeMark.size(); i < bytes.size(); i += 2) {
    const char32_t unit = unitAt(i);
    if (IsLowSurrogate(unit)) {
      throw lone(unit, i);
    }
    if (!IsHighSurrogate(unit)) {
      AppendUtf8(out, unit);
      continue;
    }
    // The length test comes first, so a high surrogate in the last unit is refused before anything
    // past the end is read.
    if (i + 2 >= bytes.size() || !IsLowSurrogate(unitAt(i + 2))) {
      throw lone(unit, i);
    }
    // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00));
    // Steps over the low half, which the next round would otherwise refuse as a lone one.
    i += 2;
  }
  return out;
}

// Only what AppendUtf8 makes is accepted: shortest forms, no surrogates.
std::string Utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string out(bigEndian ? kUtf16BeMark : kUtf16LeMark);
  // Enough for any valid text: one to three UTF-8 bytes become one two-byte unit, and four become
  // two units.
  out.reserve(out.size() + text.size() * 2);
  const auto unit = [&](char32_t u) {
    const auto high = static_cast<char>(u >> 8);
    const auto low = static_cast<char>(u & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  const auto bad = [](std::size_t at) {
    return EncodingError("the text to write is not valid UTF-8 at byte " + std::to_string(at));
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto character = DecodeUtf8Character(text.substr(i));
    if (!character) {
      throw bad(i);
    }
    const char32_t c = character->code;
    if (c < 0x10000) {
      unit(c);
    } else {
      // The reverse of the joining in Utf16ToUtf8: 0x1F600 less 0x10000 is 0xF600, whose upper
      // bits 0x3D give D83D and lower ten bits 0x200 give DE00.
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    i += character->length;
  }
  return out;
}

}  // namespace

ProfileText DecodeProfile(std::string bytes) {
  const std::string_view view(bytes);
  // The UTF-32 mark in little-endian order begins with the UTF-16 one.
  if (view.starts_with(kUtf32LeMark) || view.starts_with(kUtf32BeMark)) {
    throw EncodingError("it is marked as UTF-32 text, which the game does not read");
  }
  if (view.starts_with(kUtf16LeMark)) {
    return {ProfileEncoding::Utf16Le, Utf16ToUtf8(view, false)};
  }
  if (view.starts_with(kUtf16BeMark)) {
    return {ProfileEncoding::Utf16Be, Utf16ToUtf8(view, true)};
  }
  // `view` looks into `bytes`, so the move has to wait until the last mark has been tested.
  return {ProfileEncoding::Bytes, std::move(bytes)};
}

std::string EncodeProfile(const ProfileText& profile) {
  switch (profile.encoding) {
    case ProfileEncoding::Utf16Le:
      return Utf8ToUtf16(profile.text, false);
    case ProfileEncoding::Utf16Be:
      return Utf8ToUtf16(profile.text, true);
    case ProfileEncoding::Bytes:
      break;
  }
  // Reached for Bytes, whose text goes out without any UTF-8 check, since it may be in a code
  // page.
  return profile.text;
}

}  // namespace veldran
