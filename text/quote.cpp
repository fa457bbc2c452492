// One way to show outside bytes in a message, for every layer that has some.
#include "quote.h"

#include <optional>

#include "utf8.h"

namespace veldran {
namespace {

// Characters that move the cursor, start a terminal command, or turn the text
// around or across lines: a value must not hide or fake the rest of the
// message with them.
bool Printable(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
    return false;
  }
  const bool directional = c == 0x061C || c == 0x200E || c == 0x200F ||
                           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
  return !directional && c != 0x2028 && c != 0x2029;
}

void AppendEscapedBytes(std::string& out, std::string_view bytes) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
}

// How the character (or the stray byte) at the start of `bytes` is shown, and
// how many bytes of the input that takes.
std::size_t NextPiece(std::string_view bytes, Unprintable shown, std::string& piece) {
  piece.clear();
  const std::optional<Utf8Character> character = DecodeUtf8Character(bytes);
  const std::string_view raw = bytes.substr(0, character ? character->length : 1);
  const bool escaped = shown == Unprintable::Escaped;
  if (character && Printable(character->code)) {
    if (escaped && (character->code == U'\\' || character->code == U'"')) {
      piece += '\\';
    }
    piece += raw;
  } else if (escaped) {
    AppendEscapedBytes(piece, raw);
  } else {
    piece += '?';
  }
  return raw.size();
}

}  // namespace

std::string QuoteForMessage(std::string_view bytes, Unprintable shown, std::size_t limit) {
  std::string quoted;
  std::string piece;
  while (!bytes.empty()) {
    const std::size_t used = NextPiece(bytes, shown, piece);
    if (piece.size() > limit - quoted.size()) {
      quoted += "...";
      break;
    }
    quoted += piece;
    bytes.remove_prefix(used);
  }
  return quoted;
}

std::string QuotedWord(std::string_view word, std::size_t limit) {
  // Appended rather than "\"" + ...: GCC 12 sees a memcpy overlap in that
  // form's inlined insert at -O2 that is not there.
  std::string quoted(1, '"');
  quoted += QuoteForMessage(word, Unprintable::Escaped, limit);
  quoted += '"';
  return quoted;
}

}  // namespace veldran
