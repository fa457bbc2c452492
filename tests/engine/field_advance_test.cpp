// The timer tick: count-up of pending points, pacing, the game steps of a
// piece and its chain, the end at the limit zone and at the deadline.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "field_test_support.h"
#include "pzl_field.h"

namespace veldran::test {
namespace {

using Amounts = std::vector<std::int32_t>;

Amounts Repeat(std::initializer_list<std::pair<std::int32_t, int>> runs) {
  Amounts amounts;
  for (const auto& [amount, times] : runs) {
    amounts.insert(amounts.end(), static_cast<std::size_t>(times), amount);
  }
  return amounts;
}

struct CountUpCase {
  std::int32_t score, pending;
  Amounts amounts;  // taken from the pending points, one per tick
};

class CountUpTest : public ::testing::TestWithParam<CountUpCase> {};

// Each tick takes the largest power of ten strictly below what is pending, or 1 when only 1 is
// left: 1234 begins with 1000, but 1000 begins with 100 and ends in ten ones. No amount passes
// 100'000'000, so INT32_MAX starts with 21 of those and takes 64 ticks in all.
TEST_P(CountUpTest, MovesOnePowerOfTenPerTickUntilNothingIsPending) {
  const CountUpCase& c = GetParam();
  FieldRig rig;
  TPzlField& field = rig.field;
  field.FWait = 255;  // keeps game steps out of the count
  field.FScore = c.score;
  field.FPending = c.pending;
  Amounts taken;
  // The limit ends the loop if the pending points ever stop falling.
  while (field.FPending > 0 && taken.size() < 1'000) {
    const std::int32_t before = field.FPending;
    EXPECT_FALSE(field.Advance());
    taken.push_back(before - field.FPending);
  }
  EXPECT_EQ(taken, c.amounts);
  EXPECT_EQ(field.FPending, 0);
  // The sum is made in 64 bits so that score plus pending cannot overflow. Points above the cap
  // are lost, yet they still leave the pending count tick by tick.
  EXPECT_EQ(field.FScore, std::min<std::int64_t>(kScoreCap, std::int64_t{c.score} + c.pending));
}

INSTANTIATE_TEST_SUITE_P(
    Pending, CountUpTest,
    ::testing::Values(CountUpCase{0, 1234, {1000, 100, 100, 10, 10, 10, 1, 1, 1, 1}},
                      CountUpCase{0, 1000, Repeat({{100, 9}, {10, 9}, {1, 10}})},
                      CountUpCase{0, 1001, {1000, 1}}, CountUpCase{0, 10, Repeat({{1, 10}})},
                      CountUpCase{0, 11, {10, 1}}, CountUpCase{0, 100'000'001, {100'000'000, 1}},
                      CountUpCase{kScoreCap, 50, Repeat({{10, 4}, {1, 10}})},
                      CountUpCase{kScoreCap - 5, 1001, {1000, 1}},
                      CountUpCase{0, INT32_MAX,
                                  Repeat({{100'000'000, 21},
                                          {10'000'000, 4},
                                          {1'000'000, 7},
                                          {100'000, 4},
                                          {10'000, 8},
                                          {1'000, 3},
                                          {100, 6},
                                          {10, 4},
                                          {1, 7}})}),
    [](const auto& instance) {
      return "Score" + std::to_string(instance.param.score) + "Pending" +
             std::to_string(instance.param.pending);
    });

// The rate of 2 is what holds the count-up back; the wait of 255 keeps a step from ending the
// chain within these 20 ticks.
TEST(CountUp, WaitsWhileAChainRuns) {
  FieldRig rig;
  rig.field.FWait = 255;
  rig.field.FPending = 5;
  rig.field.FRate = 2;
  for (int tick = 0; tick < 20; ++tick) {
    rig.field.Advance();
  }
  EXPECT_EQ(rig.field.FScore, 0);
  EXPECT_EQ(rig.field.FPending, 5);
}

TEST(Pacing, AStepComesEveryWaitPlusOneTicks) {
  for (const std::uint8_t wait : std::initializer_list<std::uint8_t>{10, 5, 1}) {
    FieldRig rig;
    rig.PutPiece(3, 0, {1, 1, 1});
    rig.field.FWait = wait;
    EXPECT_EQ(rig.TicksUntilStep(), wait + 1) << "wait " << int(wait);
    // Counting twice shows that the wait starts afresh after a step. The two steps together bring
    // the piece from row 0 to row 2.
    EXPECT_EQ(rig.TicksUntilStep(), wait + 1) << "wait " << int(wait);
    EXPECT_EQ(rig.field.FBlock.FRow, 2);
  }
}

// Worked through step by step: a landing that makes two sets, a link that
// brings three 7s together, an empty link, the next piece and the count-up.
TEST(WorkedExample, LandingChainAndCountUp) {
  FieldRig rig;
  TPzlField& field = rig.field;
  PaintBottom(field, {".15....", ".22....", ".557...", ".557..."});
  // The first digit drawn lies lowest, so the piece falls as 7 over 1 over 3.
  rig.random.Script(DigitIndices({3, 1, 7}));

  ASSERT_EQ(rig.TicksUntilStep(), 11);
  ASSERT_TRUE(field.FBlockActive);
  // FRow is the row of the lowest digit. The 7s in column 3 fill rows 15 and 16, so row 14 is the
  // last free one and the step after it lands the piece.
  for (int row = 1; row <= 14; ++row) {
    ASSERT_EQ(rig.TicksUntilStep(), 11);
    ASSERT_EQ(field.FBlock.FRow, row);
  }

  ASSERT_EQ(rig.TicksUntilStep(), 11);  // landing
  EXPECT_FALSE(field.FBlockActive);
  EXPECT_EQ(BottomRows(field, 5), Picture({"...7...", ".151...", ".223...", ".557...", ".557..."}));
  // The landed 1 completes 1+5+1 and the 3 completes 2+2+3, both adding up to 7. This step only
  // marks the digits; they stay on the board, though FBlockCount already holds all six.
  EXPECT_EQ(BottomMarks(field, 5),
            Picture({".......", ".***...", ".***...", ".......", "......."}));
  EXPECT_EQ(field.FSetCount, 2);
  EXPECT_EQ(field.FPending, 2);
  EXPECT_EQ(field.FRate, 2);
  EXPECT_EQ(field.FBlockCount, 6);

  ASSERT_EQ(rig.TicksUntilStep(), 11);  // first link
  // The marked digits go and the 7 above them falls two rows onto the other two, which makes the
  // next set. Pending rises by 6 to 8, the rate from 2 to 12.
  EXPECT_EQ(BottomRows(field, 5), Picture({".......", ".......", "...7...", ".557...", ".557..."}));
  EXPECT_EQ(BottomMarks(field, 3), Picture({"...*...", "...*...", "...*..."}));
  EXPECT_EQ(field.FSetCount, 1);
  EXPECT_EQ(field.FPending, 8);
  EXPECT_EQ(field.FRate, 12);
  EXPECT_EQ(field.FBlockCount, 9);

  ASSERT_EQ(rig.TicksUntilStep(), 11);  // second link
  EXPECT_EQ(BottomRows(field, 3), Picture({".......", ".55....", ".55...."}));
  EXPECT_EQ(BottomMarks(field, 3), Picture({".......", ".......", "......."}));
  EXPECT_EQ(field.FSetCount, 0);
  EXPECT_EQ(field.FPending, 8);
  // A link that finds nothing still doubles the rate. The score has stayed 0 for the whole chain,
  // since the count-up waits until the closing step puts the rate back to 1.
  EXPECT_EQ(field.FRate, 24);
  EXPECT_EQ(field.FScore, 0);

  ASSERT_EQ(rig.TicksUntilStep(), 11);  // closing step, next piece
  EXPECT_TRUE(field.FBlockActive);
  EXPECT_EQ(field.GetBlockPos(), 0x0003);
  EXPECT_EQ(field.FRate, 1);

  for (int tick = 1; tick <= 8; ++tick) {
    EXPECT_FALSE(field.Advance());
    EXPECT_EQ(field.FScore, tick);
    EXPECT_EQ(field.FPending, 8 - tick);
  }
  EXPECT_EQ(field.FWait, 10);
}

struct LandingBankCase {
  std::int32_t score, pending, scoreAfter;
};

// Points still pending when the next piece lands are banked before its scan.
TEST(Landing, BanksWhatIsPendingAtOnceUpToTheCap) {
  for (const LandingBankCase& c :
       {LandingBankCase{0, 1234, 1234}, LandingBankCase{kScoreCap - 1000, 5000, kScoreCap}}) {
    FieldRig rig;
    TPzlField& field = rig.field;
    field.FScore = c.score;
    field.FPending = c.pending;
    rig.PutPiece(3, 16, {1, 2, 4});
    // Makes the very next tick a step; with the piece already on the bottom row, that step is a
    // landing.
    field.FWaitCount = field.FWait;
    ASSERT_TRUE(field.Advance());
    ASSERT_FALSE(field.FBlockActive);
    // Banking after the scan would give 1235 in the first case, as the set 1+2+4 adds a point of
    // its own. In the second, 4000 points pass the cap and are lost.
    EXPECT_EQ(field.FScore, c.scoreAfter);
    EXPECT_EQ(field.FPending, 1);  // the landing's own set
  }
}

struct LimitCase {
  const char* name;
  Picture board;                      // rows 3 to 16
  std::array<std::uint8_t, 3> piece;  // dropped from the spawn column
  bool gameOver;
  std::int32_t score;  // after the closing step
};

class LimitZoneTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitZoneTest, GameEndsWhenDigitsStayInTheZoneAfterTheChain) {
  const LimitCase& c = GetParam();
  FieldRig rig;
  TPzlField& field = rig.field;
  PaintBottom(field, c.board);
  rig.PutPiece(3, 0, c.piece);
  ASSERT_TRUE(field.MoveBlock(dDrop));
  ASSERT_FALSE(field.FBlockActive);
  // Runs until the game ends or the next piece appears; the limit of five keeps a field that does
  // neither from hanging the test.
  for (int steps = 0; steps < 5 && !field.FGameOver && !field.FBlockActive; ++steps) {
    rig.TicksUntilStep();
  }
  EXPECT_EQ(field.FGameOver, c.gameOver);
  // Where the game goes on, the points of a set are still pending here, so the score is 0; the end
  // of the game banks them at once.
  EXPECT_EQ(field.FScore, c.score);
  if (c.gameOver) {
    EXPECT_EQ(field.FPending, 0);
  }
}

// Three 4s add up to 12, so the column makes no set by itself.
Picture ColumnOfFours(Picture top) {
  while (top.size() < 14) {
    top.push_back("...4...");
  }
  return top;
}

// The dropped 1 lands in row 2 and makes 1+2+4 with the 2 and the 4 down to its right. The two 4s
// above it fall one row, to rows 1 and 2, and end the game with that one point. Three digits of 4
// and 5 add up to at least 12, so no second set follows.
Picture DiagonalThroughTheZone() {
  Picture rows = {"...42..", "...454."};
  while (rows.size() < 14) {
    rows.push_back(rows.size() % 2 ? "...454." : "...445.");
  }
  return rows;
}

// The painted rows begin at row 3, so a piece on a full column fills rows 0 to 2. In the third
// case it rests in rows 3 to 5, and the game goes on.
INSTANTIATE_TEST_SUITE_P(
    Landings, LimitZoneTest,
    ::testing::Values(
        LimitCase{"NoSet", ColumnOfFours({}), {4, 4, 4}, true, 0},
        LimitCase{"SetsEmptyTheZone", ColumnOfFours({}), {1, 2, 4}, false, 0},
        LimitCase{"PileJustBelowTheZone",
                  ColumnOfFours({".......", ".......", "......."}),
                  {4, 4, 4},
                  false,
                  0},
        LimitCase{"ChainLeavesDigitsInTheZone", DiagonalThroughTheZone(), {1, 4, 4}, true, 1}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The falling piece is taken away, not written to the board, and this happens on a single tick
// without waiting for a step.
TEST(Deadline, PassingDuringAFallDropsThePieceAndBanksEverything) {
  FieldRig rig;
  TPzlField& field = rig.field;
  field.SetTimeLimit(600);
  rig.PutPiece(3, 5, {1, 2, 4});
  field.FScore = 3;
  field.FPending = 7;
  rig.clock.AddSeconds(600.05);
  EXPECT_TRUE(field.Advance());
  EXPECT_TRUE(field.FGameOver);
  EXPECT_FALSE(field.FBlockActive);
  EXPECT_EQ(BottomRows(field, 17), Picture(17, "......."));
  EXPECT_EQ(field.FScore, 10);
  EXPECT_EQ(field.FPending, 0);
}

// Starts from the worked example's board after its landing and reaches the same 8 points and 9
// digits in one call. The rate stays at 24, as no closing step resets it.
TEST(Deadline, PassingDuringAChainFinishesItWithinTheCall) {
  FieldRig rig;
  TPzlField& field = rig.field;
  field.SetTimeLimit(600);
  PaintBottom(field, {"...7...", ".151...", ".223...", ".557...", ".557..."});
  field.ScanMatches();
  ASSERT_EQ(field.FPending, 2);
  rig.clock.AddSeconds(601);
  EXPECT_TRUE(field.Advance());
  EXPECT_TRUE(field.FGameOver);
  EXPECT_EQ(BottomRows(field, 5), Picture({".......", ".......", ".......", ".55....", ".55...."}));
  EXPECT_EQ(BottomMarks(field, 5), Picture(5, "......."));
  EXPECT_EQ(field.FRate, 24);
  EXPECT_EQ(field.FBlockCount, 9);
  EXPECT_EQ(field.FScore, 8);
  EXPECT_EQ(field.FPending, 0);
}

// The game ends on the first tick strictly after the deadline, at any wait.
TEST(Deadline, IsTestedBeforeThePacing) {
  struct Case {
    double secondsPast;
    bool over;
  };
  for (const Case& c : {Case{-0.05, false}, Case{0.0, false}, Case{0.001, true}}) {
    FieldRig rig;
    TPzlField& field = rig.field;
    field.SetTimeLimit(600);
    rig.PutPiece(3, 0, {1, 1, 1});
    // FEndTime counts in days, hence the division by 86400. Setting the clock from it makes the
    // 0.0 case meet the deadline exactly.
    rig.clock.Set(field.FEndTime + c.secondsPast / 86400.0);
    EXPECT_EQ(field.Advance(), c.over) << c.secondsPast;
    EXPECT_EQ(field.FGameOver, c.over) << c.secondsPast;
    EXPECT_EQ(field.FBlockActive, !c.over) << c.secondsPast;
  }
}

// Without a call of SetTimeLimit there is no deadline, and the first step brings a piece as usual.
TEST(Deadline, AnEndlessGameIgnoresTheClock) {
  FieldRig rig;
  rig.clock.AddSeconds(86400.0 * 365);
  rig.TicksUntilStep();
  EXPECT_FALSE(rig.field.FGameOver);
  EXPECT_TRUE(rig.field.FBlockActive);
}

TEST(GameOver, AdvanceChangesNothingAfterTheEnd) {
  FieldRig rig;
  TPzlField& field = rig.field;
  PaintBottom(field, {"...4...", "..124.."});
  field.ScanMatches();
  field.FScore = 7;
  field.FPending = 50;
  // The scan leaves a rate above 1, which would hold the count-up back by itself. At 1, only
  // FGameOver keeps the 50 points from moving.
  field.FRate = 1;
  field.FGameOver = true;
  field.SetTimeLimit(1);
  rig.clock.AddSeconds(5);
  const Picture board = BottomRows(field, 17);
  const Picture marks = BottomMarks(field, 17);
  // Thirty ticks would hold two steps at the wait of 10, and the deadline has passed too, so a
  // step, a count-up or a second ending would show.
  for (int tick = 0; tick < 30; ++tick) {
    EXPECT_FALSE(field.Advance());
  }
  EXPECT_EQ(field.FScore, 7);
  EXPECT_EQ(field.FPending, 50);
  EXPECT_EQ(field.FWaitCount, 0);
  EXPECT_EQ(BottomRows(field, 17), board);
  EXPECT_EQ(BottomMarks(field, 17), marks);
  EXPECT_TRUE(field.FGameOver);
}

}  // namespace
}  // namespace veldran::test
