// Reading MO files: a header of 32-bit numbers, two tables of (length,
// offset) pairs, the originals' and the translations', and the texts, each
// followed by a NUL.
#include "mo_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ascii.h"
#include "utf8.h"

namespace veldran {
namespace {

// ReadMo wraps the bytes in a MoReader, whose constructor settles the byte order before any count
// or offset is used, then walks both tables by one index to pair each original with its
// translation. Text checks the bounds of each lookup and returns a view, so the caller's bytes
// must outlive the entries. The first fault throws, so no partial list is returned.
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::size_t kHeaderSize = 28;
// msgfmt joins a context to its msgid with this byte.
constexpr char kContextEnd = '\x04';

class MoReader {
 public:
  explicit MoReader(std::string_view bytes) : bytes_(bytes) {
    if (bytes_.size() < kHeaderSize) {
      throw MoError("too short for an MO file's header");
    }
    // Read low byte first on any host, so a file in the other byte order shows up as
    // kSwappedMagic.
    const std::uint32_t magic = Number(0, false);
    if (magic != kMagic && magic != kSwappedMagic) {
      throw MoError("no MO file: its first four bytes are not the MO magic number");
    }
    swapped_ = magic == kSwappedMagic;
    // Only the upper half, the major revision, is tested; a minor revision in the lower half
    // passes.
    if (Number(4) >> 16 != 0) {
      throw MoError("an MO file of revision " + std::to_string(Number(4) >> 16) +
                    "; the game reads revision 0");
    }
  }

  std::uint32_t Count() const { return Number(8); }
  std::uint32_t OriginalsAt() const { return Number(12); }
  std::uint32_t TranslationsAt() const { return Number(16); }

  // The text the table at `table` gives as its entry `index`.
  std::string_view Text(std::uint32_t table, std::uint32_t index) const {
    // Widened before multiplying: in 32 bits, index 0x20000000 times 8 would wrap to 0 and pass
    // the check below.
    const std::uint64_t at = std::uint64_t{table} + std::uint64_t{index} * 8;
    if (at + 8 > bytes_.size()) {
      throw MoError("a table runs past the end of the file");
    }
    const std::uint64_t length = Number(static_cast<std::size_t>(at));
    const std::uint64_t offset = Number(static_cast<std::size_t>(at + 4));
    // The stored length leaves out the NUL, hence the 1: length 5 at offset 100 needs at least 106
    // bytes, with the NUL at 105.
    if (offset + length + 1 > bytes_.size()) {
      throw MoError("a text runs past the end of the file");
    }
    if (bytes_[static_cast<std::size_t>(offset + length)] != '\0') {
      throw MoError("a text without its closing NUL");
    }
    return bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  }

 private:
  // Checks no bounds itself: the constructor's size check covers the header fields, and Text
  // checks a table entry before reading it.
  std::uint32_t Number(std::size_t at, bool maySwap = true) const {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at + i]));
      n |= (maySwap && swapped_) ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    return n;
  }

  std::string_view bytes_;
  bool swapped_ = false;
};

bool IsUtf8(std::string_view s) {
  while (!s.empty()) {
    const auto c = DecodeUtf8Character(s);
    if (!c) {
      return false;
    }
    s.remove_prefix(c->length);
  }
  return true;
}

// The charset of the header's Content-Type line, if it names one.
std::optional<std::string> HeaderCharset(std::string_view header) {
  constexpr std::string_view kKey = "charset=";
  const std::size_t at = header.find(kKey);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view rest = header.substr(at + kKey.size());
  // Without a delimiter, find_first_of gives npos and substr keeps the whole rest.
  rest = rest.substr(0, rest.find_first_of(" \t\n;"));
  std::string charset(rest);
  std::transform(charset.begin(), charset.end(), charset.begin(), AsciiLower);
  return charset;
}

}  // namespace

std::vector<MoEntry> ReadMo(std::string_view bytes) {
  const MoReader reader(bytes);
  const std::uint32_t count = reader.Count();
  // Each text takes 8 bytes in both tables, so 1000 texts need 16000 bytes; this also bounds the
  // reserve below when the count is damaged.
  if (std::uint64_t{count} * 16 > bytes.size()) {
    throw MoError("more texts counted than the file could hold");
  }
  std::vector<MoEntry> entries;
  entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view key = reader.Text(reader.OriginalsAt(), i);
    const std::string_view text = reader.Text(reader.TranslationsAt(), i);
    if (key.find('\0') != std::string_view::npos) {
      throw MoError("plural forms, which the game does not read");
    }
    // The empty msgid marks the header; one that names no charset is accepted.
    if (key.empty()) {
      const auto charset = HeaderCharset(text);
      if (charset && *charset != "utf-8") {
        throw MoError("the catalogue is in " + *charset + "; the game reads UTF-8");
      }
      continue;
    }
    MoEntry entry;
    // "menu\x04Open" splits into context "menu" and id "Open".
    const std::size_t end = key.find(kContextEnd);
    if (end != std::string_view::npos) {
      entry.context = key.substr(0, end);
      key.remove_prefix(end + 1);
    }
    entry.id = key;
    entry.text = text;
    if (!IsUtf8(entry.context) || !IsUtf8(entry.id) || !IsUtf8(entry.text)) {
      throw MoError("a text that is no UTF-8");
    }
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace veldran
