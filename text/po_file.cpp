// Reading PO files line by line: comments, keywords and their quoted strings.
#include "po_file.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "ascii.h"
#include "utf8.h"

namespace veldran {
namespace {

// Where the line's text is being appended while continuation strings follow.
enum class Field { None, Context, Id, Text };

// A carriage return counts as blank, so files with CRLF line ends parse like those with LF alone.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Narrows the view from both ends without copying. A row of blanks only comes out empty, which
// Take treats as a blank line.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && IsBlank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// Gives -1 for a character that is no hexadecimal digit, so callers test for >= 0 before they use
// the value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// The C escapes msgfmt takes, octal and hexadecimal bytes among them.
char Unescaped(std::string_view s, std::size_t& i, int line) {
  // On entry i is the index just after the backslash and must lie inside s, which QuotedString
  // checks; on return it is just past the whole escape.
  const char c = s[i++];
  switch (c) {
    case 'n':
      return '\n';
    case 't':
      return '\t';
    case 'r':
      return '\r';
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'v':
      return '\v';
    case '\\':
    case '"':
    case '\'':
    case '?':
      return c;
    default:
      break;
  }
  int value = 0;
  if (c >= '0' && c <= '7') {
    value = c - '0';
    // At most three digits belong to the escape: \101 goes 1, 8, 65 and gives 'A', while a fourth
    // digit stays ordinary text.
    for (int digits = 1; digits < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++digits) {
      value = value * 8 + (s[i++] - '0');
    }
  } else if (c == 'x' && i < s.size() && HexValue(s[i]) >= 0) {
    // Takes as many digits as follow and keeps the low eight bits at each step, so value cannot
    // overflow: \x141 gives 0x41.
    while (i < s.size() && HexValue(s[i]) >= 0) {
      value = (value * 16 + HexValue(s[i++])) & 0xFF;
    }
  } else {
    throw PoError(line, std::string("unknown escape \\") + c);
  }
  // Only octal gets this far, since the hexadecimal branch masks its value: \377 is 255 and
  // passes, \400 is 256 and is refused.
  if (value > 0xFF) {
    throw PoError(line, "an octal escape beyond one byte");
  }
  return static_cast<char>(value);
}

// The string of a line that holds one quoted string and nothing else.
std::string QuotedString(std::string_view s, int line) {
  s = Trimmed(s);
  if (s.size() < 2 || s.front() != '"') {
    throw PoError(line, "a quoted string was expected");
  }
  std::string out;
  std::size_t i = 1;
  while (i < s.size() && s[i] != '"') {
    if (s[i] == '\\') {
      ++i;
      // A backslash at the very end leaves i at s.size(), so the check after the loop reports an
      // unclosed string.
      if (i == s.size()) {
        break;
      }
      out += Unescaped(s, i, line);
    } else {
      out += s[i++];
    }
  }
  // The loop must have stopped on a quote that is also the last character. For "a" b it stops at
  // index 2 of 5 characters, so something follows; at s.size() no closing quote was found.
  if (i != s.size() - 1) {
    throw PoError(line, i >= s.size() ? "a string is not closed"
                                      : "something follows the closing quote of a string");
  }
  return out;
}

// Reads one row at a time into entry_. The three flags record which keywords the entry has had,
// field_ says where a continuation string goes, and Finish moves the completed entry to entries_
// and resets them all.
class Parser {
 public:
  std::vector<PoEntry> Run(std::string_view text) {
    int line = 0;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      const std::string_view row = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      Take(Trimmed(row), ++line);
    }
    // The last entry may have no blank line after it, so the end of the text has to close it too.
    Finish(line);
    return std::move(entries_);
  }

 private:
  void Take(std::string_view row, int line) {
    if (row.empty()) {
      Finish(line);
      return;
    }
    if (row.front() == '#') {
      // Comes before the flags are read, so that they go to the entry that follows and not to the
      // one just ended. A comment between msgid and msgstr therefore throws.
      Finish(line);
      if (row.starts_with("#,")) {
        TakeFlags(row.substr(2));
      }
      return;  // translators', extracted and reference comments, obsolete entries
    }
    if (row.front() == '"') {
      if (field_ == Field::None) {
        throw PoError(line, "a string without a keyword before it");
      }
      Current() += QuotedString(row, line);
      return;
    }
    const std::size_t space = row.find_first_of(" \t");
    const std::string_view keyword = row.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? "" : row.substr(space);
    if (keyword == "msgctxt" || keyword == "msgid") {
      // After a msgstr, the next entry may begin without a blank line between them.
      if (hasText_) {
        Finish(line);
      }
      if (hasId_ || (keyword == "msgctxt" && hasContext_)) {
        throw PoError(line, std::string(keyword) + " out of its place");
      }
      if (keyword == "msgid") {
        hasId_ = true;
        entry_.line = line;
      } else {
        hasContext_ = true;
      }
      field_ = keyword == "msgid" ? Field::Id : Field::Context;
    } else if (keyword == "msgstr") {
      if (!hasId_ || hasText_) {
        throw PoError(line, "msgstr out of its place");
      }
      hasText_ = true;
      field_ = Field::Text;
    } else if (keyword == "msgid_plural" || keyword.starts_with("msgstr[")) {
      throw PoError(line, "plural forms are not used by the game's texts");
    } else {
      throw PoError(line, "unknown keyword \"" + std::string(keyword) + "\"");
    }
    // field_ must already be set here, because Current chooses the string by it.
    Current() = QuotedString(rest, line);
  }

  void TakeFlags(std::string_view flags) {
    while (!flags.empty()) {
      const std::size_t comma = flags.find(',');
      if (Trimmed(flags.substr(0, comma)) == "fuzzy") {
        entry_.fuzzy = true;
      }
      flags.remove_prefix(comma == std::string_view::npos ? flags.size() : comma + 1);
    }
  }

  std::string& Current() {
    switch (field_) {
      case Field::Context:
        return entry_.context;
      case Field::Id:
        return entry_.id;
      default:
        return entry_.text;
    }
  }

  // Ends the entry being read, if there is one: a comment or a blank line
  // after msgstr, or the end of the file.
  void Finish(int line) {
    if (hasText_) {
      entries_.push_back(std::move(entry_));
    } else if (hasId_ || hasContext_) {
      throw PoError(line, "an entry without msgstr");
    } else {
      return;  // comments before an entry: its flags stay with it
    }
    // Also clears fuzzy and line, which a move leaves as they were.
    entry_ = {};
    hasContext_ = hasId_ = hasText_ = false;
    field_ = Field::None;
  }

  std::vector<PoEntry> entries_;
  PoEntry entry_;
  bool hasContext_ = false;
  bool hasId_ = false;
  bool hasText_ = false;
  Field field_ = Field::None;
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
  // The name ends at a blank, a line break or a semicolon, or runs to the end of the header.
  rest = rest.substr(0, rest.find_first_of(" \t\n;"));
  std::string charset(rest);
  std::transform(charset.begin(), charset.end(), charset.begin(), AsciiLower);
  return charset;
}

}  // namespace

std::vector<PoEntry> ParsePo(std::string_view text) {
  return Parser().Run(text);
}

std::vector<PoEntry> ReadTranslations(std::string_view text) {
  std::vector<PoEntry> translations;
  std::set<std::pair<std::string, std::string>> seen;
  for (PoEntry& entry : ParsePo(text)) {
    if (entry.id.empty() && entry.context.empty()) {
      const auto charset = HeaderCharset(entry.text);
      if (charset && *charset != "utf-8") {
        throw PoError(entry.line, "the catalogue is in " + *charset + "; the game reads UTF-8");
      }
      continue;
    }
    if (!IsUtf8(entry.context) || !IsUtf8(entry.id) || !IsUtf8(entry.text)) {
      throw PoError(entry.line, "a text that is no UTF-8");
    }
    // Checked before fuzzy and untranslated entries are dropped, so they count as duplicates too.
    // The set gets copies, leaving the entry whole for the move below.
    if (!seen.emplace(entry.context, entry.id).second) {
      throw PoError(entry.line, "this msgid is in the catalogue twice");
    }
    if (!entry.fuzzy && !entry.text.empty()) {
      translations.push_back(std::move(entry));
    }
  }
  return translations;
}

}  // namespace veldran
