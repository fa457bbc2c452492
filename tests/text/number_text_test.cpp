// The fixed-width forms of scores and counts on the screens.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "number_text.h"

namespace veldran::test {
namespace {

struct NumberCase {
  std::int32_t value;
  const char* text;
};

TEST(NumberTextTest, ScoreIsTenDigitsWithLeadingZerosThenTwoZeros) {
  const NumberCase cases[] = {
      {5, "000000000500"},
      {0, "000000000000"},
      {1'000'000'000, "100000000000"},  // the cap still fits the ten places
      {2'147'483'647, "214748364700"},
      {-5, "-000000000500"},  // the sign comes on top of the ten digits
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ScoreText(c.value), c.text);
  }
}

TEST(NumberTextTest, PendingIsRightAlignedInTenPlacesThenTwoZeros) {
  const NumberCase cases[] = {
      {5, "         500"},
      {45, "        4500"},
      {1'000'000'000, "100000000000"},
      {-5, "        -500"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(PendingText(c.value), c.text);
  }
}

TEST(NumberTextTest, BlockCountIsUnsignedRightAlignedInTenPlaces) {
  const NumberCase cases[] = {
      {0, "         0"},          {42, "        42"},
      {10'000'000, "  10000000"}, {-1, "4294967295"},  // read as unsigned, never with a sign
      {INT_MIN, "2147483648"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(UnsignedText(c.value), c.text);
  }
}

}  // namespace
}  // namespace veldran::test
