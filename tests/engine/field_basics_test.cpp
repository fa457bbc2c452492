// Construction and reset, the deadline switch, cell access, the piece read-out
// and the digits a piece is made of.
#include <gtest/gtest.h>

#include <map>

#include "digit_dice.h"
#include "field_test_support.h"
#include "pzl_field.h"

namespace veldran::test {
namespace {

// Checks the field's state outside play: the values Create sets, the deadline switch, access to
// cells and the make-up of a piece. This helper lists the starting values once, so that a new
// field and one reset after a full game are held to the same list. FSetCount is left out of it
// because Create does not reset that field, and the two tests that use the helper check it
// themselves.
void ExpectStartingValues(const TPzlField& field) {
  EXPECT_EQ(field.FCols, 7);
  EXPECT_EQ(field.FRows, 17);
  ASSERT_EQ(field.FCells.size(), 7u);
  for (const auto& column : field.FCells) {
    ASSERT_EQ(column.size(), 17u);
    for (const TCell& cell : column) {
      EXPECT_EQ(cell.Num, 0);
      EXPECT_EQ(cell.Mark, 0);
    }
  }
  EXPECT_EQ(field.FWait, 10);
  EXPECT_EQ(field.FWaitCount, 0);
  EXPECT_EQ(field.FRate, 1);
  EXPECT_EQ(field.FSpawnCol, 3);
  EXPECT_EQ(field.FLimitRows, 3);
  EXPECT_EQ(field.FScore, 0);
  EXPECT_EQ(field.FPending, 0);
  EXPECT_EQ(field.FBlockCount, 0);
  EXPECT_EQ(field.FEndTime, 0.0);
  EXPECT_FALSE(field.FGameOver);
  EXPECT_FALSE(field.FTimeLimited);
  EXPECT_FALSE(field.FBlockActive);
  EXPECT_EQ(field.GetBlockPos(), 0);
  for (std::uint8_t i = 0; i < 3; ++i) {
    EXPECT_EQ(field.GetBlockNum(i), 255);
  }
}

TEST(FieldCreate, NewFieldStartsEmptyAtTheStartingValues) {
  ManualClock clock;
  ScriptedRandom random;
  TPzlField field(clock, random);
  field.Create(7, 17);
  ExpectStartingValues(field);
  EXPECT_EQ(field.FSetCount, 0);
}

// The shell resets its one field after every game instead of making a new one.
TEST(FieldCreate, ResetAfterAPlayedGameRestoresTheStartingValues) {
  FieldRig rig;
  TPzlField& field = rig.field;
  // Twenty pieces that erase themselves (4 over 2 over 1), then 4s that pile up.
  std::vector<std::uint8_t> script;
  for (int piece = 0; piece < 20; ++piece) {
    for (std::uint8_t index : DigitIndices({1, 2, 4})) {
      script.push_back(index);
    }
  }
  script.push_back(DigitIndices({4})[0]);
  rig.random.Script(script);
  field.SetTimeLimit(600);
  // Drops a piece whenever one is active and otherwise ticks through chains and pauses. The call
  // limit stops the loop if the game never ends.
  for (int calls = 0; !field.FGameOver && calls < 10'000; ++calls) {
    field.FBlockActive ? field.MoveBlock(dDrop) : field.Advance();
  }
  // These checks make sure the game really moved the fields away from their starting values;
  // otherwise the reset below would prove nothing. Twenty pieces of one set each give 20 points
  // and 60 erased digits, and the 4s then fill column 3 from the floor up to row 2, inside the
  // limit zone.
  ASSERT_TRUE(field.FGameOver);
  ASSERT_EQ(field.FScore, 20);
  ASSERT_EQ(field.FBlockCount, 60);
  ASSERT_EQ(field.FWait, 9);
  ASSERT_TRUE(field.FTimeLimited);
  ASSERT_EQ(BottomRows(field, 15)[0], "...4...");
  const std::int32_t setCount = field.FSetCount;

  EXPECT_EQ(&field.Create(7, 17), &field);
  ExpectStartingValues(field);
  // Create leaves the count of the last scan as it was.
  EXPECT_EQ(field.FSetCount, setCount);
}

struct TimeLimitCase {
  std::int32_t seconds;
  bool armed;
};

class SetTimeLimitTest : public ::testing::TestWithParam<TimeLimitCase> {};

// The deadline is written even when it is not armed: 0 seconds puts it at the present moment and
// -30 before it. FTimeLimited, which the return value matches, is what tells the two apart.
TEST_P(SetTimeLimitTest, WritesTheDeadlineAndArmsItOnlyForPositiveSeconds) {
  FieldRig rig;
  const double now = rig.clock.Now();
  EXPECT_EQ(rig.field.SetTimeLimit(GetParam().seconds), GetParam().armed);
  EXPECT_EQ(rig.field.FTimeLimited, GetParam().armed);
  EXPECT_DOUBLE_EQ(rig.field.FEndTime, now + GetParam().seconds / 86400.0);
}

INSTANTIATE_TEST_SUITE_P(Seconds, SetTimeLimitTest,
                         ::testing::Values(TimeLimitCase{600, true}, TimeLimitCase{1, true},
                                           TimeLimitCase{0, false}, TimeLimitCase{-30, false}),
                         [](const auto& instance) {
                           const std::int32_t s = instance.param.seconds;
                           return (s < 0 ? "Minus" : "Plus") + std::to_string(s < 0 ? -s : s);
                         });

TEST(FieldCells, IsFreeOnlyForEmptyCellsInsideTheGrid) {
  FieldRig rig;
  TPzlField& field = rig.field;
  PaintBottom(field, {"4......"});
  // A mark does not free a cell: the digit stays in the way until it is erased.
  field.FCells[0][16].Mark = 1;
  struct Case {
    int col, row;
    bool free;
  };
  for (const Case& c : std::vector<Case>{{-1, 5, false},
                                         {7, 5, false},
                                         {3, 17, false},
                                         {3, -1, false},
                                         {-1, 17, false},
                                         {0, 16, false},  // marked digit
                                         {1, 16, true},
                                         {0, 0, true},
                                         {6, 16, true}}) {
    EXPECT_EQ(field.IsFree(c.col, c.row), c.free) << "(" << c.col << ", " << c.row << ")";
  }
}

// A piece that has just entered has its upper two digits at rows -1 and -2, so coordinates above
// the board do occur in play.
TEST(FieldCells, SetNumIgnoresNegativeCoordinatesAndKeepsTheMark) {
  FieldRig rig;
  TPzlField& field = rig.field;
  field.SetNum(-1, 16, 3);
  field.SetNum(0, -1, 3);
  field.SetNum(-1, -1, 3);
  EXPECT_EQ(BottomRows(field, 17), Picture(17, "......."));

  field.SetNum(2, 16, 5);
  field.FCells[2][16].Mark = 1;
  field.SetNum(2, 16, 1);
  EXPECT_EQ(field.GetNum(2, 16), 1);
  EXPECT_EQ(field.FCells[2][16].Mark, 1);
}

TEST(FieldPiece, ReadOutGivesColumnLowRowHighAndRejectsIndexThreeUp) {
  FieldRig rig;
  rig.PutPiece(6, 16, {1, 2, 3});
  // The row is in the high byte and the column in the low one: row 16 is 0x10 and column 6 is
  // 0x06.
  EXPECT_EQ(rig.field.GetBlockPos(), 0x1006);
  EXPECT_EQ(rig.field.GetBlockNum(0), 1);
  EXPECT_EQ(rig.field.GetBlockNum(1), 2);
  EXPECT_EQ(rig.field.GetBlockNum(2), 3);
  EXPECT_EQ(rig.field.GetBlockNum(3), 255);
  EXPECT_EQ(rig.field.GetBlockNum(255), 255);
}

TEST(FieldPiece, NewPieceEntersAtTheSpawnColumnDrawingBottomDigitFirst) {
  FieldRig rig;
  rig.random.Script(DigitIndices({3, 1, 7, 2, 4, 5}));
  EXPECT_EQ(rig.TicksUntilStep(), 11);
  ASSERT_TRUE(rig.field.FBlockActive);
  EXPECT_EQ(rig.field.GetBlockPos(), 0x0003);
  EXPECT_EQ(rig.field.GetBlockNum(0), 3);
  EXPECT_EQ(rig.field.GetBlockNum(1), 1);
  EXPECT_EQ(rig.field.GetBlockNum(2), 7);
  // The piece after it is dealt as it enters, from the next three draws.
  EXPECT_EQ(rig.random.draws(), 6u);
  ASSERT_TRUE(rig.field.FNextDealt);
  EXPECT_EQ(rig.field.FNext.FNums, (std::array<std::uint8_t, 3>{2, 4, 5}));
}

// A game that ends with a piece dealt ahead gives it back as the field is
// made anew: the dice stand where the pieces that entered left them, so the
// next game is dealt what it was before pieces were dealt ahead.
TEST(FieldPiece, APieceDealtAheadGoesBackWhenTheGameEnds) {
  ManualClock clock;
  DigitDice plain(5);  // the same dice, a piece at a time as it enters
  DigitDice ahead(5);
  TPzlField field(clock, ahead);
  field.Create(7, 17);
  field.DealNext();
  for (int piece = 0; piece < 4; ++piece) {
    const TBlock expected(kSpawnCol, plain);
    while (!field.FBlockActive) {
      field.Advance();
    }
    ASSERT_EQ(field.FBlock.FNums, expected.FNums) << "piece " << piece;
    field.MoveBlock(dDrop);
  }
  ASSERT_TRUE(field.FNextDealt);
  field.Create(7, 17);
  EXPECT_FALSE(field.FNextDealt);
  EXPECT_EQ(ahead.State(), plain.State());
}

// Whether the next piece is dealt as a game begins or as its first piece
// enters, the pieces come in the order the dice deal them, and the piece
// shown as next is the one that enters after it.
TEST(FieldPiece, TheNextPieceIsThePieceThatEnters) {
  for (const bool dealtAtStart : {false, true}) {
    SCOPED_TRACE(dealtAtStart ? "dealt at the start" : "dealt at the first entry");
    ManualClock clock;
    RepeatableRandom plain(77);  // the same stream, a piece at a time
    RepeatableRandom ahead(77);
    TPzlField field(clock, ahead);
    field.Create(7, 17);
    if (dealtAtStart) {
      field.DealNext();
    }
    for (int piece = 0; piece < 200; ++piece) {
      const TBlock expected(kSpawnCol, plain);
      if (field.FNextDealt) {
        EXPECT_EQ(field.FNext.FNums, expected.FNums) << "piece " << piece;
      } else {
        EXPECT_FALSE(field.FBlockActive) << "only a game not begun has no next piece";
      }
      if (field.FBlockActive) {
        field.MoveBlock(dDrop);
        // The board emptied, so that the game never ends.
        field.FCells.assign(field.FCols, std::vector<TCell>(field.FRows));
      }
      while (!field.FBlockActive) {
        field.Advance();
      }
      ASSERT_EQ(field.FBlock.FNums, expected.FNums) << "piece " << piece;
      EXPECT_EQ(field.FBlock.FCol, kSpawnCol);
      EXPECT_EQ(field.FBlock.FRow, 0);
    }
  }
}

// The fixed seed makes the counts the same on every run. The 30,000 pieces give 90,000 digits, so
// a share of 0.3 means about 27,000 and the tolerance of 0.01 allows 900 either way.
TEST(FieldPiece, DigitsFollowTheTableAndSixNeverComes) {
  RepeatableRandom random(20240611);
  std::map<int, int> counts;
  constexpr int kPieces = 30'000;
  for (int i = 0; i < kPieces; ++i) {
    for (std::uint8_t num : TBlock(3, random).FNums) {
      ++counts[num];
    }
  }
  const std::map<int, double> expected = {{1, 0.3}, {2, 0.2}, {3, 0.2},
                                          {4, 0.1}, {5, 0.1}, {7, 0.1}};
  // Compared before the loop below, because counts[digit] would add an entry for a digit that
  // never came.
  EXPECT_EQ(counts.size(), expected.size()) << "a digit outside the table came";
  EXPECT_EQ(counts.count(6), 0u);
  for (const auto& [digit, share] : expected) {
    EXPECT_NEAR(counts[digit] / (3.0 * kPieces), share, 0.01) << "digit " << digit;
  }
}

}  // namespace
}  // namespace veldran::test
