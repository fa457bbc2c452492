// The remaining time of the status panel.
#include <gtest/gtest.h>

#include <string>

#include "formats.h"

namespace veldran::test {
namespace {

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
