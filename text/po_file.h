// gettext PO files, the catalogues translators edit: read into the
// translations the game can use. Only what the game's catalogues need is
// accepted; plural forms, for one, are refused rather than half understood.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veldran {

// What is wrong with a PO file, and on which line (1 for the first).
class PoError : public std::runtime_error {
 public:
  PoError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message),
        line_(line),
        message_(message) {}
  int Line() const { return line_; }
  // What is wrong, without the line.
  const std::string& Message() const { return message_; }

 private:
  int line_;
  std::string message_;
};

// One entry as written, the header (the entry with an empty msgid) included;
// obsolete entries (#~) are left out. An entry without msgctxt has an empty
// context.
struct PoEntry {
  std::string context;
  std::string id;
  std::string text;  // msgstr; empty while untranslated
  bool fuzzy = false;
  int line = 0;  // of its msgid
};

// Every entry of `text`, in the file's order. Throws PoError on what is no PO
// syntax: a string that is not closed or holds an unknown escape, a keyword
// out of its place, an entry without msgstr, plural forms.
std::vector<PoEntry> ParsePo(std::string_view text);

// The translations a catalogue gives: every entry with a translation that is
// not marked fuzzy, as msgfmt takes them, the header left out. Throws PoError
// when the header names a charset other than UTF-8, when a text is no UTF-8,
// and when one context and msgid are translated twice.
std::vector<PoEntry> ReadTranslations(std::string_view text);

}  // namespace veldran
