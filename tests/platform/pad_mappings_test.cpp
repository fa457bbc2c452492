// The lines of a controller database the game hands to SDL.
#include "pad_mappings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldran {
namespace {

constexpr const char* kPad = "030000005e0400008e02000010010000,Pad,a:b0,b:b1,platform:Linux,";

TEST(PadMappingsTest, TakesThisSystemsLinesAsSdlWould) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"this system's", std::string(kPad) + "\n", {kPad}},
      {"any letter case, a CR before the line end",
       "0A,P,a:b0,platform:linux,\r\n",
       {"0A,P,a:b0,platform:linux,"}},
      {"other systems and none", "0B,P,a:b0,platform:Windows,\n0C,P,a:b0,\n", {}},
      {"a platform with no comma after it", "0E,P,a:b0,platform:Linux", {}},
      {"a controller named twice: the later line, in the first one's place",
       "0F,P,a:b0,platform:Linux,\n10,Q,a:b0,platform:Linux,\n0f,P2,a:b1,platform:Linux,\n",
       {"0f,P2,a:b1,platform:Linux,", "10,Q,a:b0,platform:Linux,"}},
      {"nothing", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PadMappings found = MappingsFor(c.text, "Linux");
    EXPECT_EQ(found.lines, c.lines);
    EXPECT_EQ(found.leftOut, 0u);
  }
}

// A database of tens of thousands of controllers would hold SDL for many
// seconds: the first ones are taken, and the lines of the rest counted.
TEST(PadMappingsTest, TakesTheFirstControllersUpToTheLimit) {
  std::string text;
  for (int i = 0; i < 62'000; ++i) {
    text += std::to_string(i) + ",Pad,a:b0,platform:Linux,\n";
  }
  text += "5,Pad again,a:b1,platform:Linux,\n";      // a controller that was taken
  text += "61999,Pad again,a:b1,platform:Linux,\n";  // one that was not
  const PadMappings found = MappingsFor(text, "Linux");
  ASSERT_EQ(found.lines.size(), kPadMappingsLimit);
  EXPECT_EQ(found.lines.front(), "0,Pad,a:b0,platform:Linux,");
  EXPECT_EQ(found.lines[5], "5,Pad again,a:b1,platform:Linux,");
  EXPECT_EQ(found.leftOut, 62'000 - kPadMappingsLimit + 1);
}

}  // namespace
}  // namespace veldran
