// The number and time texts of the status panel and the title's high scores.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "formats.h"

namespace veldran::test {
namespace {

struct NumberCase {
  std::int32_t value;
  const char* text;
};

TEST(FormatsTest, ScoreIsTenDigitsWithLeadingZerosThenTwoZeros) {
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

TEST(FormatsTest, PendingIsRightAlignedInTenPlacesThenTwoZeros) {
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

TEST(FormatsTest, BlockCountIsUnsignedRightAlignedInTenPlaces) {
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

TEST(FormatsTest, RemainingTimeIsMinutesAndSecondsOfTheSpan) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {600, "10:00"},     {65.4, "01:05"},    {0, "00:00"},
      {-65.4, "01:05"},    // past the deadline: the magnitude
      {59.999, "00:59"},   // fractions of a second are cut, not rounded
      {59.9996, "01:00"},  // but the span is first rounded to the millisecond
      {0.9996, "00:01"},  {-0.0004, "00:00"}, {3725, "02:05"},  // 1:02:05, the hours dropped
      {86'399, "59:59"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(RemainingTimeText(c.seconds / 86400.0), c.text);
  }
}

// The panel takes the difference of two large day counts, which lands a hair
// below whole seconds; the rounding to milliseconds must absorb that.
TEST(FormatsTest, RemainingTimeOfADeadlineTakenFromALargeDayCount) {
  const double now = 45'123.678'901;
  EXPECT_EQ(RemainingTimeText((now + 600 / 86400.0) - now), "10:00");
  EXPECT_EQ(RemainingTimeText((now + 65 / 86400.0) - now), "01:05");
  EXPECT_EQ(RemainingTimeText(now - (now + 1 / 86400.0)), "00:01");
}

}  // namespace
}  // namespace veldran::test
