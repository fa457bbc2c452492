// The player's documents say what the code does: the pad mapping in the
// README and the manual page is the table --help prints.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "pads.h"
#include "source_files.h"

namespace veldran {
namespace {

// The file's text with every run of white space one blank, and the manual
// page's escapes that only steer line breaks and hyphens taken out.
std::string Flattened(const std::string& name) {
  std::ifstream in(test::SourcePath(name));
  std::string text{std::istreambuf_iterator<char>(in), {}};
  text = std::regex_replace(text, std::regex(R"(\\%|\\&)"), "");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

TEST(DocumentsTest, ReadmeAndManualPageShowThePadMappingOfTheCode) {
  const std::string readme = Flattened("README.md");
  const std::string manual = Flattened("packaging/veldran.6");
  ASSERT_FALSE(readme.empty());
  ASSERT_FALSE(manual.empty());
  for (const PadMappingRow& row : kPadMapping) {
    const std::string pad(row.pad);
    const std::string does(row.does);
    EXPECT_NE(readme.find("| " + pad + " | " + does + " |"), std::string::npos)
        << "README.md lacks the row: " << pad << " | " << does;
    EXPECT_NE(manual.find(".TP " + pad + " " + does + "."), std::string::npos)
        << "veldran.6 lacks the entry: " << pad << " / " << does;
  }
}

}  // namespace
}  // namespace veldran
