// Turns the translators' PO files into C++ tables that are compiled into the
// game, so that a copy needs no locale files beside it. Run by the build.
//
// Usage: compile_catalogues OUTPUT.cpp CODE=FILE.po...
// Each CODE (such as en) is the language's code for --lang and the settings
// file.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "po_file.h"

namespace {

struct Language {
  std::string code;
  std::string path;
  std::vector<veldran::PoEntry> entries;
};

// A C++ string literal of the bytes: UTF-8 as it is, quotes, backslashes and
// control characters escaped (octal, three digits, so no digit that follows
// can join the escape).
std::string Literal(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Lower-case letters, maybe a region after an underscore: en, pt_BR.
bool IsLanguageCode(std::string_view code) {
  const std::size_t underscore = code.find('_');
  const auto letters = [](std::string_view s, char first, char last) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [=](char c) { return c >= first && c <= last; });
  };
  return letters(code.substr(0, underscore), 'a', 'z') &&
         (underscore == std::string_view::npos || letters(code.substr(underscore + 1), 'A', 'Z'));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error(path + ": cannot be read");
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Source(const std::vector<Language>& languages) {
  std::string out =
      "// The game's translations, made from the PO files in po/ by\n"
      "// tools/compile_catalogues.cpp when the game is built. Edit the PO files, not this.\n"
      "#include \"catalogue.h\"\n\nnamespace veldran {\n";
  if (languages.empty()) {
    return out +
           "\nstd::span<const Catalogue> Catalogues() {\n  return {};\n}\n\n}  // namespace "
           "veldran\n";
  }
  out += "namespace {\n";
  for (std::size_t i = 0; i < languages.size(); ++i) {
    out += "\n// " + languages[i].code + ": " + languages[i].path + "\nconstexpr CatalogueEntry k" +
           std::to_string(i) + "[] = {\n";
    for (const veldran::PoEntry& e : languages[i].entries) {
      out += "    {" + Literal(e.context) + ", " + Literal(e.id) + ", " + Literal(e.text) + "},\n";
    }
    out += "};\n";
  }
  out += "\nconstexpr Catalogue kCatalogues[] = {\n";
  for (std::size_t i = 0; i < languages.size(); ++i) {
    out += "    {" + Literal(languages[i].code) + ", k" + std::to_string(i) + "},\n";
  }
  out += "};\n\n}  // namespace\n\nstd::span<const Catalogue> Catalogues() {\n";
  out += "  return kCatalogues;\n}\n\n}  // namespace veldran\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: compile_catalogues OUTPUT.cpp CODE=FILE.po...\n";
    return 2;
  }
  const std::string output = argv[1];
  std::vector<Language> languages;
  std::set<std::string> codes = {"ja"};  // the game's own texts need no catalogue
  try {
    for (int i = 2; i < argc; ++i) {
      const std::string_view arg = argv[i];
      const std::size_t equals = arg.find('=');
      Language language{std::string(arg.substr(0, equals)),
                        equals == std::string_view::npos ? "" : std::string(arg.substr(equals + 1)),
                        {}};
      if (!IsLanguageCode(language.code) || language.path.empty()) {
        throw std::runtime_error("\"" + std::string(arg) + "\" is no CODE=FILE.po");
      }
      if (!codes.insert(language.code).second) {
        throw std::runtime_error("the language " + language.code + " is given twice");
      }
      try {
        language.entries = veldran::ReadTranslations(ReadFile(language.path));
      } catch (const veldran::PoError& e) {
        throw std::runtime_error(language.path + ":" + std::to_string(e.Line()) + ": " +
                                 e.Message());
      }
      // Looked up by halving: by context, then by msgid, byte by byte.
      std::sort(language.entries.begin(), language.entries.end(), [](const auto& a, const auto& b) {
        return std::tie(a.context, a.id) < std::tie(b.context, b.id);
      });
      languages.push_back(std::move(language));
    }
    const std::string source = Source(languages);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << source;
    out.close();
    if (!out) {
      throw std::runtime_error(output + ": cannot be written");
    }
  } catch (const std::exception& e) {
    std::cerr << "compile_catalogues: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
