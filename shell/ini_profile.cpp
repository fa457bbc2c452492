// Lines are found afresh on every call: the settings text is a few hundred bytes
// and is read and written a handful of times per run.
#include "ini_profile.h"

#include <charconv>
#include <stdexcept>
#include <utility>
#include <vector>

namespace veldran {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII letters only: folding bytes above 0x7F would merge different Shift-JIS names.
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

struct Line {
  std::size_t begin;  // first byte of the content
  std::size_t end;    // one past the content, before "\r\n" or "\n"
  std::size_t next;   // first byte of the following line
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  while (pos < text.size()) {
    const auto newline = text.find('\n', pos);
    if (newline == std::string_view::npos) {
      lines.push_back({pos, text.size(), text.size()});
      break;
    }
    const auto end = (newline > pos && text[newline - 1] == '\r') ? newline - 1 : newline;
    lines.push_back({pos, end, newline + 1});
    pos = newline + 1;
  }
  return lines;
}

enum class LineKind { Other, Section, Entry };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // entry value, trimmed
};

// "[name]" (anything after the last ']' is ignored), "key=value", or a line that is
// neither: a blank line, a ';' comment, free text.
ParsedLine ParseLine(std::string_view raw) {
  const auto line = Trim(raw);
  if (line.starts_with('[')) {
    const auto close = line.rfind(']');
    if (close == std::string_view::npos || close == 0) {
      return {};
    }
    return {LineKind::Section, Trim(line.substr(1, close - 1)), {}};
  }
  if (line.starts_with(';')) {
    return {};
  }
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) {
    return {};
  }
  return {LineKind::Entry, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// Where a key stands. Only the first section of a name counts, for reading and
// writing alike, and only the first entry of a name within it.
struct Location {
  std::vector<Line> lines;
  std::optional<std::size_t> section;  // index of the header line
  std::size_t last_of_section = 0;     // last entry line, else the header line
  std::optional<std::size_t> entry;    // index of the entry line
  ParsedLine parsed_entry;
};

Location Find(std::string_view text, std::string_view section, std::string_view key) {
  Location at;
  at.lines = SplitLines(text);
  for (std::size_t i = 0; i < at.lines.size(); ++i) {
    const auto& line = at.lines[i];
    const auto parsed = ParseLine(text.substr(line.begin, line.end - line.begin));
    if (parsed.kind == LineKind::Section) {
      if (at.section) {
        break;
      }
      if (SameName(parsed.name, section)) {
        at.section = i;
        at.last_of_section = i;
      }
    } else if (parsed.kind == LineKind::Entry && at.section) {
      at.last_of_section = i;
      if (!at.entry && SameName(parsed.name, key)) {
        at.entry = i;
        at.parsed_entry = parsed;
      }
    }
  }
  return at;
}

// The profile functions hand out a value without one pair of enclosing quotes.
std::string_view StripQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != text.npos;
}

void CheckNames(std::string_view section, std::string_view key, std::string_view value) {
  const bool section_ok = !section.empty() && Trim(section) == section && !HasLineBreak(section) &&
                          section.find(']') == section.npos;
  const bool key_ok = !key.empty() && Trim(key) == key && !HasLineBreak(key) &&
                      key.find('=') == key.npos && !key.starts_with('[') && !key.starts_with(';');
  if (!section_ok || !key_ok || HasLineBreak(value)) {
    throw std::invalid_argument("no INI entry can hold [" + std::string(section) + "] " +
                                std::string(key) + "=" + std::string(value));
  }
}

}  // namespace

IniText::IniText(std::string text) : text_(std::move(text)) {}

const std::string& IniText::Text() const {
  return text_;
}

std::optional<std::string> IniText::Read(std::string_view section, std::string_view key) const {
  const auto at = Find(text_, section, key);
  if (!at.entry) {
    return std::nullopt;
  }
  return std::string(StripQuotes(at.parsed_entry.value));
}

void IniText::Write(std::string_view section, std::string_view key, std::string_view value) {
  CheckNames(section, key, value);
  const auto at = Find(text_, section, key);
  const auto first_newline = text_.find('\n');
  const std::string eol =
      (first_newline != text_.npos && first_newline > 0 && text_[first_newline - 1] == '\r')
          ? "\r\n"
          : "\n";
  const std::string entry = std::string(key) + "=" + std::string(value);

  if (at.entry) {
    // The key keeps the spelling the file gave it.
    const auto& line = at.lines[*at.entry];
    text_.replace(line.begin, line.end - line.begin,
                  std::string(at.parsed_entry.name) + "=" + std::string(value));
    return;
  }
  if (at.section) {
    const auto& line = at.lines[at.last_of_section];
    if (line.next == line.end) {  // the last line of a text without a final newline
      text_.insert(line.end, eol + entry + eol);
    } else {
      text_.insert(line.next, entry + eol);
    }
    return;
  }
  if (!at.lines.empty()) {
    const auto& last = at.lines.back();
    const bool last_is_blank =
        Trim(std::string_view(text_).substr(last.begin, last.end - last.begin)).empty();
    if (last.next == last.end) {
      text_ += eol;
    }
    if (!last_is_blank) {
      text_ += eol;  // a blank line between sections
    }
  }
  text_ += "[" + std::string(section) + "]" + eol + entry + eol;
}

std::optional<std::int32_t> ParseDecimalInt32(std::string_view text) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') {
      return std::nullopt;
    }
  }
  std::int32_t value = 0;
  const auto* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
  if (error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::int32_t> ParseProfileInteger(std::string_view text) {
  if (!(text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))) {
    return ParseDecimalInt32(text);
  }
  // Hexadecimal is a 32-bit pattern, as the old run-time took it: 0xFFFFFFFF is -1.
  std::uint32_t bits = 0;
  const auto* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data() + 2, end, bits, 16);
  if (error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(bits);
}

}  // namespace veldran
