// PO files as translators and gettext's tools write them: the entries read,
// what a catalogue takes of them, and the line of what is wrong.
#include "po_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldran::test {
namespace {

// A header, then entries as msgmerge writes them, with what a translator's
// editor adds: comments, flags, wrapped strings, an obsolete entry.
constexpr const char* kCatalogue = R"po(# The English texts.
msgid ""
msgstr ""
"Language: en\n"
"Content-Type: text/plain; charset=UTF-8\n"

#. TRANSLATORS: the cursor
#: shell/screen_texts.cpp
msgid "＞"
msgstr ">"

#: shell/screen_texts.cpp
msgid ""
"落下ボタンでカーソルを動かして、"
"回転ボタンで決定してください"
msgstr "Move the cursor with Down, "
"then choose with Rotate"

#, fuzzy, c-format
#| msgid "ポーズ"
msgid "ポーズ中"
msgstr "Pause"

msgid "キー変更モード"
msgstr ""

msgctxt "key"
msgid "左"
msgstr "Left"
msgctxt "direction"
msgid "左"
msgstr "left"

msgid "tab\t \"quoted\" \\ \101\x42"
msgstr "\n"

#~ msgid "古い"
#~ msgstr "old"
)po";

// Entry by entry, the result must match the table in file order. Eight are expected: the obsolete
// "#~" entry yields none, while the header, the fuzzy and the untranslated entry are all kept. The
// two entries for the same msgid stay apart by context, though no blank line separates them.
TEST(PoFileTest, ReadsEveryEntryAsWritten) {
  const std::vector<PoEntry> entries = ParsePo(kCatalogue);
  // Stops the test on a wrong count, as the loop below indexes want by the entries' positions.
  ASSERT_EQ(entries.size(), 8u);
  const struct {
    const char* context;
    const char* id;
    const char* text;
    bool fuzzy;
    int line;
  } want[] = {
      {"", "", "Language: en\nContent-Type: text/plain; charset=UTF-8\n", false, 2},
      {"", "＞", ">", false, 9},
      {"", "落下ボタンでカーソルを動かして、回転ボタンで決定してください",
       "Move the cursor with Down, then choose with Rotate", false, 13},
      {"", "ポーズ中", "Pause", true, 21},
      {"", "キー変更モード", "", false, 24},
      {"key", "左", "Left", false, 28},
      {"direction", "左", "left", false, 31},
      {"", "tab\t \"quoted\" \\ AB", "\n", false, 34},
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].context, want[i].context);
    EXPECT_EQ(entries[i].id, want[i].id);
    EXPECT_EQ(entries[i].text, want[i].text);
    EXPECT_EQ(entries[i].fuzzy, want[i].fuzzy);
    EXPECT_EQ(entries[i].line, want[i].line);
  }
}

// As msgfmt compiles them: neither the header, nor a fuzzy entry, nor an
// untranslated one.
TEST(PoFileTest, TranslationsLeaveOutHeaderFuzzyAndUntranslated) {
  // Context and id are joined so that the two entries sharing an id remain distinguishable. Of
  // eight parsed entries five remain, in file order; a text of just a newline counts as
  // translated.
  std::vector<std::string> ids;
  for (const PoEntry& entry : ReadTranslations(kCatalogue)) {
    ids.push_back(entry.context + "|" + entry.id);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{
                     "|＞",
                     "|落下ボタンでカーソルを動かして、回転ボタンで決定してください",
                     "key|左",
                     "direction|左",
                     "|tab\t \"quoted\" \\ AB",
                 }));
}

TEST(PoFileTest, SaysWhatIsWrongAndWhere) {
  const struct {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"msgid \"a\"\nmsgstr \"b", 2, "not closed"},
      {"msgid \"a\"\nmsgstr \"b\" x", 2, "follows the closing quote"},
      {"msgid \"a\\q\"\nmsgstr \"\"", 1, "unknown escape \\q"},
      {"msgid \"a\"\n\nmsgstr \"b\"", 2, "without msgstr"},
      {"msgid \"a\"\nmsgid \"b\"\nmsgstr \"\"", 2, "msgid out of its place"},
      {"msgstr \"b\"", 1, "msgstr out of its place"},
      {"\"b\"", 1, "without a keyword"},
      {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"", 2, "plural forms"},
      {"msgid \"a\"\nmsgtxt \"b\"", 2, "unknown keyword \"msgtxt\""},
      {"msgid \"a\"", 1, "without msgstr"},
      {"msgid \"a\"\nmsgstr \"\\777\"", 2, "beyond one byte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParsePo(c.text);
      // Reached only when no exception came; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "no error";
    } catch (const PoError& e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
      EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ": " + e.Message());
    }
  }
}

// What msgfmt would take but the game could not show as meant.
TEST(PoFileTest, CatalogueRefusesOtherCharsetsBadBytesAndTwins) {
  const struct {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"", 1,
       "in iso-8859-1"},
      {"msgid \"a\"\nmsgstr \"caf\\351\"", 1, "no UTF-8"},
      {"msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"", 4, "twice"},
      {"msgctxt \"k\"\nmsgid \"a\"\nmsgstr \"b\"\n\nmsgctxt \"k\"\nmsgid \"a\"\nmsgstr \"\"", 6,
       "twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ReadTranslations(c.text);
      ADD_FAILURE() << "no error";
    } catch (const PoError& e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
  // The charset name is matched without regard to case: lower-case utf-8 is accepted here. A
  // catalogue holding just a header gives an empty list, not an error.
  EXPECT_EQ(
      ReadTranslations("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=utf-8\\n\"").size(),
      0u);
}

}  // namespace
}  // namespace veldran::test
