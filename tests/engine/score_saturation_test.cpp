// Multiplier and pending points stick at the largest 32-bit value instead of
// wrapping negative; the banked score never passes its cap.
#include <gtest/gtest.h>

#include "field_test_support.h"
#include "pzl_field.h"

namespace veldran::test {
namespace {

constexpr std::int32_t kMax = INT32_MAX;

// Lets the next Advance make its step without waiting.
bool StepNow(TPzlField& field) {
  field.FWaitCount = field.FWait;
  return field.Advance();
}

// Counts up until nothing is pending, checking the score on every tick.
void CountUpToTheEnd(TPzlField& field) {
  for (int tick = 0; tick < 1'000 && field.FPending > 0; ++tick) {
    field.Advance();
    ASSERT_GE(field.FScore, 0);
    ASSERT_LE(field.FScore, kScoreCap);
    ASSERT_GE(field.FPending, 0);
  }
}

TEST(Saturation, DoublingStopsAtTheLargestValue) {
  FieldRig rig;
  for (int scan = 1; scan <= 40; ++scan) {
    rig.field.ScanMatches();
    ASSERT_EQ(rig.field.FRate, scan < 31 ? std::int32_t{1} << scan : kMax) << scan;
  }
  EXPECT_EQ(rig.field.FPending, 0);
}

// As if thirty links had already run: the next scan passes 2^31 in both.
TEST(Saturation, ALongChainKeepsRateAndPendingAtTheLargestValue) {
  FieldRig rig;
  TPzlField& field = rig.field;
  PaintBottom(field, {"...7...", ".151...", ".223...", ".557...", ".557..."});
  field.FRate = 1 << 30;
  field.ScanMatches();  // two sets at 2^30
  EXPECT_EQ(field.FPending, kMax);
  EXPECT_EQ(field.FRate, kMax);

  ASSERT_TRUE(StepNow(field));  // three 7s: tripled, added, doubled
  EXPECT_EQ(field.FSetCount, 1);
  EXPECT_EQ(field.FPending, kMax);
  EXPECT_EQ(field.FRate, kMax);
  ASSERT_TRUE(StepNow(field));  // nothing left to find
  EXPECT_EQ(field.FRate, kMax);

  ASSERT_TRUE(StepNow(field));  // next piece
  ASSERT_TRUE(field.FBlockActive);
  EXPECT_EQ(field.FRate, 1);
  CountUpToTheEnd(field);
  EXPECT_EQ(field.FScore, kScoreCap);
  EXPECT_EQ(field.FPending, 0);
}

// 340 sets of three 7s in one scan: 3^340 and 340 times it.
TEST(Saturation, ABoardFullOfSevens) {
  FieldRig rig;
  TPzlField& field = rig.field;
  PaintBottom(field, Picture(17, "7777777"));
  field.ScanMatches();
  EXPECT_EQ(field.FSetCount, 340);
  EXPECT_EQ(field.FBlockCount, 119);
  EXPECT_EQ(field.FWait, 8);
  EXPECT_EQ(field.FRate, kMax);
  EXPECT_EQ(field.FPending, kMax);

  ASSERT_TRUE(StepNow(field));
  EXPECT_EQ(BottomRows(field, 17), Picture(17, "......."));
  EXPECT_EQ(field.FRate, kMax);
  EXPECT_EQ(field.FPending, kMax);
}

TEST(Saturation, BankingTheLargestPendingStopsAtTheScoreCap) {
  {
    SCOPED_TRACE("at a landing");
    FieldRig rig;
    rig.field.FScore = kScoreCap - 1;
    rig.field.FPending = kMax;
    rig.PutPiece(3, 16, {4, 4, 4});
    ASSERT_TRUE(StepNow(rig.field));
    EXPECT_EQ(rig.field.FScore, kScoreCap);
    EXPECT_EQ(rig.field.FPending, 0);
  }
  {
    SCOPED_TRACE("at the deadline");
    FieldRig rig;
    rig.field.SetTimeLimit(600);
    rig.field.FScore = 5;
    rig.field.FPending = kMax;
    rig.clock.AddSeconds(601);
    ASSERT_TRUE(rig.field.Advance());
    EXPECT_EQ(rig.field.FScore, kScoreCap);
    EXPECT_EQ(rig.field.FPending, 0);
  }
}

}  // namespace
}  // namespace veldran::test
