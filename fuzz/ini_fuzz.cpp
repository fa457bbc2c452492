// Throws settings texts of any shape at IniText and checks what the game relies on:
// no crash or hang, a written entry reads back, nothing else in the text moves,
// and the number parsers agree with a plain strtoll reading.
//
// Input layout: the last byte gives the number of operations (up to 7), each
// taken from the kOpSize bytes before it; whatever lies in front is the text.
// A plain .ini file is therefore a usable input as it is.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "ini_profile.h"
#include "profile_encoding.h"

namespace {

using veldran::DecodeProfile;
using veldran::EncodeProfile;
using veldran::EncodingError;
using veldran::IniText;
using veldran::ProfileText;

constexpr std::size_t kOpSize = 6;

// Names a caller may write; a section may start with '[' and names may hold
// blanks inside or bytes above 0x7F.
constexpr std::string_view kSections[] = {"Game", "KeyN",  "ga", "Video",
                                          "A B",  "\xC4x", "0",  "[Game"};
constexpr std::string_view kKeys[] = {"HighScore", "HighScore2", "Left",  "Down2",
                                      "e",         "a b",        "k\xFF", "0x"};

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view Slice(std::string_view text, std::uint8_t where, std::uint8_t length) {
  if (text.empty()) {
    return {};
  }
  const std::size_t begin = where * text.size() / 256;
  return text.substr(begin, length);
}

// A name from the list in one of four letter cases, or (top bits set) any bytes
// of the text, which the editor may well refuse.
struct Name {
  std::string text;
  bool from_list = true;
};

Name PickName(std::uint8_t choice, std::uint8_t where, std::uint8_t length, std::string_view text,
              const std::string_view (&list)[8]) {
  if (choice >= 0xE0) {
    return {std::string(Slice(text, where, length % 16 + 1)), false};
  }
  std::string name(list[choice % 8]);
  switch ((choice >> 3) % 4) {
    case 1:
      for (auto& c : name)
        c = AsciiUpper(c);
      break;
    case 2:
      for (auto& c : name)
        c = AsciiLower(c);
      break;
    case 3:
      for (std::size_t i = 0; i < name.size(); i += 2)
        name[i] = AsciiUpper(name[i]);
      break;
    default:
      break;
  }
  return {name, true};
}

std::string PickValue(std::uint8_t choice, std::uint8_t x, std::uint8_t y, std::string_view text) {
  const std::int32_t number = static_cast<std::int16_t>((x << 8) | y);
  switch (choice % 8) {
    case 0:
      return std::to_string(number);
    case 1: {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(number));
      return hex;
    }
    case 2:
      return "";
    case 3:  // any bytes, line ends included: those must be refused
      return std::string(Slice(text, x, y));
    case 4:
      return "\"" + std::to_string(number) + "\"";
    case 5:
      return " \t" + std::to_string(number) + " ";
    case 6:
      return std::to_string(number) + " ; best";
    default:
      return std::string(y, static_cast<char>(x));
  }
}

// What Read must hand back for a written value: blanks and tabs trimmed, then one
// pair of matching quotes dropped.
std::string Expected(std::string_view value) {
  const auto first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return "";
  }
  value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

struct Line {
  std::string_view content;
  std::string_view end;  // "\r\n", "\n", "\r", or empty for an unterminated last line

  bool operator==(const Line&) const = default;
};

std::vector<Line> SplitLines(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.starts_with(kBom)) {
    text.remove_prefix(kBom.size());
  }
  std::vector<Line> lines;
  while (!text.empty()) {
    const auto stop = std::min(text.find_first_of("\r\n"), text.size());
    std::size_t end_size = 0;
    if (stop < text.size()) {
      end_size = text.substr(stop).starts_with("\r\n") ? 2 : 1;
    }
    lines.push_back({text.substr(0, stop), text.substr(stop, end_size)});
    text.remove_prefix(stop + end_size);
  }
  return lines;
}

// Every line of `before` is in `after`, byte for byte and in order, apart from
// `changed` lines whose content (not line end) was rewritten, and up to
// `max_added` lines put in one place. A last line without a line end may gain one.
bool LinesKept(std::string_view before, std::string_view after, std::size_t changed,
               std::size_t max_added) {
  if (before.starts_with("\xEF\xBB\xBF") != after.starts_with("\xEF\xBB\xBF")) {
    return false;
  }
  const auto old_lines = SplitLines(before);
  const auto new_lines = SplitLines(after);
  if (new_lines.size() < old_lines.size() || new_lines.size() - old_lines.size() > max_added) {
    return false;
  }
  const std::size_t added = new_lines.size() - old_lines.size();
  std::size_t i = 0;
  while (i < old_lines.size() && old_lines[i] == new_lines[i]) {
    ++i;
  }
  if (added > 0 && i + 1 == old_lines.size() && old_lines[i].end.empty() &&
      new_lines[i].content == old_lines[i].content) {
    ++i;  // lines put in after it
  }
  if (added == 0) {
    std::size_t differing = 0;
    for (; i < old_lines.size(); ++i) {
      if (old_lines[i] != new_lines[i]) {
        ++differing;
        if (old_lines[i].end != new_lines[i].end) {
          return false;
        }
      }
    }
    return differing <= changed;
  }
  for (; i < old_lines.size(); ++i) {
    if (old_lines[i] != new_lines[i + added]) {
      return false;
    }
  }
  return changed == 0;
}

std::optional<std::int32_t> ReferenceDecimal(std::string_view text) {
  std::size_t digits = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  if (digits == text.size()) {
    return std::nullopt;
  }
  for (std::size_t i = digits; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return std::nullopt;
    }
  }
  const std::string copy(text);
  errno = 0;
  const long long value = std::strtoll(copy.c_str(), nullptr, 10);
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ReferenceProfileInteger(std::string_view text) {
  if (!(text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))) {
    return ReferenceDecimal(text);
  }
  const std::string digits(text.substr(2));
  for (const char c : digits) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) {
      return std::nullopt;
    }
  }
  errno = 0;
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, 16);
  if (errno == ERANGE || value > 0xFFFFFFFFull) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

void CheckNumbers(std::string_view text) {
  if (text.size() > 64) {
    text = text.substr(0, 64);
  }
  FUZZ_CHECK(veldran::ParseDecimalInt32(text) == ReferenceDecimal(text));
  FUZZ_CHECK(veldran::ParseProfileInteger(text) == ReferenceProfileInteger(text));
}

struct Op {
  bool write;
  Name section;
  Name key;
  std::string value;
};

// A file either decodes to a text that encodes back to the very same bytes, or
// is refused: the game never writes back a file it changed by reading it.
void CheckEncoding(std::string_view bytes) {
  try {
    const ProfileText decoded = DecodeProfile(std::string(bytes));
    FUZZ_CHECK(EncodeProfile(decoded) == bytes);
  } catch (const EncodingError&) {
    FUZZ_CHECK(bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
               bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t op_count = std::min<std::size_t>(data[size - 1] % 8, (size - 1) / kOpSize);
  const std::size_t text_size = size - 1 - op_count * kOpSize;
  const std::string_view text = input.substr(0, text_size);
  CheckNumbers(text);
  CheckEncoding(input);

  std::vector<Op> ops;
  for (std::size_t i = 0; i < op_count; ++i) {
    const auto* b = data + text_size + i * kOpSize;
    ops.push_back({(b[0] & 3) != 0, PickName(b[1], b[4], b[5], text, kSections),
                   PickName(b[2], b[5], b[4], text, kKeys), PickValue(b[3], b[4], b[5], text)});
  }

  IniText ini{std::string(text)};
  for (const Op& op : ops) {
    const auto& section = op.section.text;
    const auto& key = op.key.text;
    const auto read = ini.Read(section, key);
    if (read) {
      FUZZ_CHECK(!HasLineBreak(*read));
      CheckNumbers(*read);
    }
    if (!op.write) {
      continue;
    }

    const std::string before = ini.Text();
    std::vector<std::optional<std::string>> others;
    for (const Op& other : ops) {
      others.push_back(ini.Read(other.section.text, other.key.text));
    }
    try {
      ini.Write(section, key, op.value);
    } catch (const std::invalid_argument&) {
      FUZZ_CHECK(ini.Text() == before);
      FUZZ_CHECK(!(op.section.from_list && op.key.from_list && !HasLineBreak(op.value)));
      continue;
    }
    FUZZ_CHECK(!HasLineBreak(op.value));
    FUZZ_CHECK(ini.Read(section, key) == Expected(op.value));
    // An existing entry changes in its own line; a new one adds its line, or its
    // section's header and its line.
    FUZZ_CHECK(read ? LinesKept(before, ini.Text(), 1, 0) : LinesKept(before, ini.Text(), 0, 2));
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const bool same = SameName(ops[i].section.text, section) && SameName(ops[i].key.text, key);
      FUZZ_CHECK(same || ini.Read(ops[i].section.text, ops[i].key.text) == others[i]);
    }
    const std::string once = ini.Text();
    ini.Write(section, key, op.value);
    FUZZ_CHECK(ini.Text() == once);
  }
  return 0;
}
