// Every call walks the text once and keeps no table of its lines: a settings file
// someone blew up to tens of megabytes must cost time and memory in proportion to
// its length, never more.
#include "ini_profile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "ascii.h"
#include "quote.h"

namespace veldran {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kLineBreaks = "\r\n";

// Only blanks and tabs are trimmed from names and values; a vertical tab or a
// form feed belongs to them.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

struct Line {
  std::size_t begin = 0;  // first byte of the content
  std::size_t end = 0;    // one past the content, before its line end
  std::size_t next = 0;   // first byte of the following line; == end when unterminated

  std::string_view In(std::string_view text) const { return text.substr(begin, end - begin); }
};

// The byte order mark some editors put in front is no part of the first line.
std::size_t FirstLineStart(std::string_view text) {
  return text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
}

// Hands out the lines of a text one by one. Files come from Windows editors, old
// Mac editors and Linux ones alike, so CRLF, LF and a lone CR all end a line.
class LineScanner {
 public:
  explicit LineScanner(std::string_view text) : text_(text), pos_(FirstLineStart(text)) {}

  bool Done() const { return pos_ >= text_.size(); }

  Line Next() {
    const auto stop = std::min(NextOf('\n', next_lf_), NextOf('\r', next_cr_));
    Line line{pos_, stop, stop};
    if (stop < text_.size()) {
      const bool crlf = text_[stop] == '\r' && stop + 1 < text_.size() && text_[stop + 1] == '\n';
      line.next = stop + (crlf ? 2 : 1);
    }
    pos_ = line.next;
    return line;
  }

 private:
  static constexpr std::size_t kUnknown = std::string_view::npos;

  // Where `c` next occurs at or after the current line (the text's size when it
  // does not). The answer is kept until the scan passes it: searching afresh on
  // every line would walk a text of only CR line ends to its end for a LF each
  // time, and make the scan quadratic.
  std::size_t NextOf(char c, std::size_t& known) const {
    if (known == kUnknown || known < pos_) {
      const void* const found = std::memchr(text_.data() + pos_, c, text_.size() - pos_);
      known = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data())
                    : text_.size();
    }
    return known;
  }

  std::string_view text_;
  std::size_t pos_;
  std::size_t next_lf_ = kUnknown;
  std::size_t next_cr_ = kUnknown;
};

// New lines follow the first line end the file has; a file without one gets LF.
std::string LineEndOf(std::string_view text) {
  const Line first = LineScanner(text).Next();
  const std::string_view end = text.substr(first.end, first.next - first.end);
  return end.empty() ? "\n" : std::string(end);
}

enum class LineKind { Other, Section, Entry };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // entry value, trimmed
};

// "[name]" (the name ends at the first ']', so a remark after the header may hold
// brackets of its own), "key=value", or a line that is neither. A ';' line is not
// special: it is an entry like any other if it has an '=', and no caller asks for
// a key that starts with ';'.
ParsedLine ParseLine(std::string_view raw) {
  const auto line = Trim(raw);
  if (line.starts_with('[')) {
    if (const auto close = line.find(']'); close != std::string_view::npos) {
      return {LineKind::Section, Trim(line.substr(1, close - 1)), {}};
    }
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
  std::optional<Line> section;    // the header line
  Line last_of_section;           // its last entry line, else the header line
  std::optional<Line> entry;      // the entry line
  ParsedLine parsed_entry;        // views into the searched text
  std::optional<Line> last_line;  // of the whole text, known when the section is missing
};

Location Find(std::string_view text, std::string_view section, std::string_view key) {
  Location at;
  for (LineScanner lines(text); !lines.Done();) {
    const Line line = lines.Next();
    at.last_line = line;
    const auto parsed = ParseLine(line.In(text));
    if (parsed.kind == LineKind::Section) {
      if (at.section) {
        break;
      }
      if (EqualsIgnoringCase(parsed.name, section)) {
        at.section = line;
        at.last_of_section = line;
      }
    } else if (parsed.kind == LineKind::Entry && at.section) {
      at.last_of_section = line;
      if (EqualsIgnoringCase(parsed.name, key)) {
        at.entry = line;
        at.parsed_entry = parsed;
        break;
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
  return text.find_first_of(kLineBreaks) != std::string_view::npos;
}

// Anything written must read back as the same section and key. A key starting
// with ';' would read back here, but other INI tools a player may open the file
// with take such a line for a remark.
void CheckNames(std::string_view section, std::string_view key, std::string_view value) {
  const bool section_ok = !section.empty() && Trim(section) == section && !HasLineBreak(section) &&
                          section.find(']') == std::string_view::npos;
  const bool key_ok = !key.empty() && Trim(key) == key && !HasLineBreak(key) &&
                      key.find('=') == std::string_view::npos && !key.starts_with('[') &&
                      !key.starts_with(';');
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

  if (at.entry) {
    // The key keeps the spelling the file gave it.
    std::string line(at.parsed_entry.name);
    line += '=';
    line += value;
    text_.replace(at.entry->begin, at.entry->end - at.entry->begin, line);
    return;
  }

  std::string eol = LineEndOf(text_);
  std::string entry(key);
  entry += '=';
  entry += value;

  if (at.section) {
    const Line& after = at.last_of_section;
    if (after.next == after.end) {  // the last line of a text without a final line end
      text_.insert(after.end, eol + entry + eol);
      return;
    }
    // In a file that mixes line ends, a lone CR put in front of the LF of an
    // empty line would join it into one CRLF and swallow that line.
    if (eol == "\r" && after.next < text_.size() && text_[after.next] == '\n') {
      eol = "\r\n";
    }
    text_.insert(after.next, entry + eol);
    return;
  }

  if (at.last_line && at.last_line->next == at.last_line->end) {
    text_ += eol;
  }
  text_ += '[';
  text_ += section;
  text_ += ']';
  text_ += eol;
  text_ += entry;
  text_ += eol;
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

std::string QuotableValue(std::string_view value) {
  constexpr std::size_t kLimit = 40;
  return QuoteForMessage(value, Unprintable::Masked, kLimit);
}

}  // namespace veldran
