// The display entries' words.
#include "display_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veldran {
namespace {

// The word is matched in any letter case, but the whole text has to fit: a leading zero as in
// "02", a tail as in "2x" or "automatic", and the empty text each give nullopt instead of the
// nearest valid scale.
TEST(ParseScaleTest, TakesOneToFourAndAutoOnly) {
  const struct {
    std::string text;
    std::optional<ScaleRequest> expected;
  } cases[] = {
      {"1", ScaleRequest::Fixed(1)},
      {"4", ScaleRequest::Fixed(4)},
      {"auto", ScaleRequest::Auto()},
      {"AUTO", ScaleRequest::Auto()},
      {"0", std::nullopt},
      {"5", std::nullopt},
      {"-1", std::nullopt},
      {"02", std::nullopt},
      {"2x", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {"automatic", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseScale(c.text), c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace veldran
