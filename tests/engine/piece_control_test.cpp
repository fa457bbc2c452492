// The player's moves: sideways, soft and hard drop, rotation.
#include <gtest/gtest.h>

#include <string>

#include "field_test_support.h"
#include "pzl_field.h"

namespace veldran::test {
namespace {

using Nums = std::array<std::uint8_t, 3>;

// Each value is set so that a stray step or move would show: the marks would be erased, the
// pending 5 would shrink, the wait count would leave 4. The digits 1, 2, 3 all differ, so a
// rotation could not go unseen either. TDir(0) stands for a call with no direction at all.
TEST(PieceControl, WithoutAPieceNothingMovesAndNoStepRuns) {
  FieldRig rig;
  TPzlField& field = rig.field;
  PaintBottom(field, {"124...."});
  field.ScanMatches();  // marked cells that a step would erase
  field.FRate = 1;
  field.FPending = 5;  // a step's call would count up
  field.FWaitCount = 4;
  field.FBlock.FNums = {1, 2, 3};  // left over from the last piece
  for (TDir dir : {dLeft, dRight, dDown, dDrop, dDownRight, dDownLeft, TDir(0)}) {
    EXPECT_FALSE(field.MoveBlock(dir)) << int(dir);
  }
  field.RotateBlock();
  EXPECT_EQ(field.FWaitCount, 4);
  EXPECT_EQ(field.FPending, 5);
  EXPECT_EQ(BottomMarks(field, 1), Picture({"***...."}));
  EXPECT_EQ(field.FBlock.FNums, (Nums{1, 2, 3}));
  EXPECT_FALSE(field.FBlockActive);
}

// The row and column are those of the piece's bottom digit. There is no row expected afterwards,
// because a side move must leave it as it was.
struct SideCase {
  int col, row;
  TDir dir;
  bool moved;
  int colAfter;
};

// Columns 2 to 4 hold digits up to rows 15, 16 and 16. Only the cell beside
// the bottom digit decides.
TEST(PieceControl, SideMovesStopAtBordersAndDigits) {
  const Picture board = {"..5....", "..555.."};
  // From (3, 15) a left move meets the 5 at (2, 15) and fails, while a right move succeeds because
  // (4, 15) is empty, although (4, 16) below it is filled. The two diagonal directions return true
  // yet leave the piece in place, even at a border.
  const std::vector<SideCase> cases = {
      {0, 5, dLeft, false, 0},     {6, 5, dRight, false, 6},    {3, 0, dLeft, true, 2},
      {3, 0, dRight, true, 4},     {3, 15, dLeft, false, 3},    {3, 15, dRight, true, 4},
      {5, 16, dLeft, false, 5},    {5, 14, dLeft, true, 4},     {3, 15, dDownRight, true, 3},
      {3, 15, dDownLeft, true, 3}, {0, 16, dDownLeft, true, 0}, {6, 16, dDownRight, true, 6},
  };
  for (const SideCase& c : cases) {
    FieldRig rig;
    PaintBottom(rig.field, board);
    rig.PutPiece(c.col, c.row, {1, 2, 3});
    rig.field.FWaitCount = 4;
    const std::string where = "(" + std::to_string(c.col) + ", " + std::to_string(c.row) +
                              ") dir " + std::to_string(c.dir);
    EXPECT_EQ(rig.field.MoveBlock(c.dir), c.moved) << where;
    EXPECT_EQ(rig.field.FBlock.FCol, c.colAfter) << where;
    EXPECT_EQ(rig.field.FBlock.FRow, c.row) << where;
    // Side moves leave the wait count alone, so sliding a piece back and forth cannot put off its
    // next step.
    EXPECT_EQ(rig.field.FWaitCount, 4) << where;
  }
}

// No tick runs between the moves, so the piece crosses the whole width while still in row 0. The
// move past each border must fail rather than wrap around.
TEST(PieceControl, NewPieceReachesBothOuterColumnsAtOnce) {
  FieldRig rig;
  rig.PutPiece(3, 0, {1, 2, 3});
  for (int col = 2; col >= 0; --col) {
    ASSERT_TRUE(rig.field.MoveBlock(dLeft));
    ASSERT_EQ(rig.field.FBlock.FCol, col);
  }
  EXPECT_FALSE(rig.field.MoveBlock(dLeft));
  for (int col = 1; col <= 6; ++col) {
    ASSERT_TRUE(rig.field.MoveBlock(dRight));
    ASSERT_EQ(rig.field.FBlock.FCol, col);
  }
  EXPECT_FALSE(rig.field.MoveBlock(dRight));
}

// Resting on a digit is not landing yet; the step decides.
TEST(PieceControl, RestingPieceCanSlideOffAndFallOn) {
  // The piece rests on the 5 at (3, 16), slides to (4, 15) and falls one row in the next step.
  // 0x1004 is row 16 in the high byte and column 4 in the low one. It is still active on the
  // floor, since landing takes a further step.
  FieldRig rig;
  PaintBottom(rig.field, {"...5..."});
  rig.PutPiece(3, 15, {1, 2, 3});
  ASSERT_TRUE(rig.field.MoveBlock(dRight));
  rig.TicksUntilStep();
  EXPECT_TRUE(rig.field.FBlockActive);
  EXPECT_EQ(rig.field.GetBlockPos(), 0x1004);
}

// The drop runs a step within the call instead of waiting for the timer. Of the 1234 pending
// points 1000 move to the score and 234 stay. With the count back at 0 and a wait of 10, ten ticks
// pass and the eleventh steps; a count left at 4 would step sooner.
TEST(SoftDrop, MovesOneRowAtOnceAndRestartsTheWait) {
  FieldRig rig;
  TPzlField& field = rig.field;
  rig.PutPiece(3, 5, {1, 2, 3});
  field.FWaitCount = 4;
  field.FPending = 1234;
  EXPECT_TRUE(field.MoveBlock(dDown));
  EXPECT_EQ(field.FBlock.FRow, 6);
  EXPECT_EQ(field.FWaitCount, 0);
  EXPECT_EQ(field.FScore, 1000);  // the drop's tick counts up once
  EXPECT_EQ(field.FPending, 234);
  field.FPending = 0;
  EXPECT_EQ(rig.TicksUntilStep(), 11);
  EXPECT_EQ(field.FBlock.FRow, 7);
}

// The piece cannot fall any further, so the same call that would move it down a row writes its
// digits into rows 13 to 15 and ends it.
TEST(SoftDrop, LandsAPieceThatRestsAtOnce) {
  FieldRig rig;
  PaintBottom(rig.field, {"...5..."});
  rig.PutPiece(3, 15, {4, 4, 4});
  EXPECT_TRUE(rig.field.MoveBlock(dDown));
  EXPECT_FALSE(rig.field.FBlockActive);
  EXPECT_EQ(BottomRows(rig.field, 4), Picture({"...4...", "...4...", "...4...", "...5..."}));
}

// The start row is that of the bottom digit, and the piece lists its digits bottom up, while the
// pictures run top down: {1, 2, 4} lands as 4 over 2 over 1.
struct HardDropCase {
  const char* name;
  Picture board;
  int startRow;
  Nums piece;
  Picture after;  // same rows as board
  Picture marks;
};

class HardDropTest : public ::testing::TestWithParam<HardDropCase> {};

// The call lands the piece and marks its matches but does not erase them, so the marked digits
// must still be on the board afterwards. The wait count is back at 0 for the step that follows.
TEST_P(HardDropTest, LandsOnTheColumnWithinTheSameCall) {
  const HardDropCase& c = GetParam();
  FieldRig rig;
  PaintBottom(rig.field, c.board);
  rig.PutPiece(3, c.startRow, c.piece);
  EXPECT_TRUE(rig.field.MoveBlock(dDrop));
  EXPECT_FALSE(rig.field.FBlockActive);
  EXPECT_EQ(BottomRows(rig.field, static_cast<int>(c.after.size())), c.after);
  EXPECT_EQ(BottomMarks(rig.field, static_cast<int>(c.marks.size())), c.marks);
  EXPECT_EQ(rig.field.FWaitCount, 0);
}

// In the second case the 5 at row 15 stops the piece, so its bottom digit falls from row 8 to row
// 14. In the third it starts at row 14 already and lands without falling. Three 4s match nothing
// there, which leaves the marks empty.
INSTANTIATE_TEST_SUITE_P(
    Columns, HardDropTest,
    ::testing::Values(HardDropCase{"EmptyColumnFromTheTop",
                                   {".......", ".......", "......."},
                                   0,
                                   {1, 2, 4},
                                   {"...4...", "...2...", "...1..."},
                                   {"...*...", "...*...", "...*..."}},
                      HardDropCase{"OntoDigits",
                                   {".......", ".......", ".......", "...5...", "..535.."},
                                   8,
                                   {4, 4, 4},
                                   {"...4...", "...4...", "...4...", "...5...", "..535.."},
                                   {".......", ".......", ".......", ".......", "......."}},
                      HardDropCase{"PieceThatCannotFall",
                                   {".......", ".......", ".......", "...5...", "...5..."},
                                   14,
                                   {4, 4, 4},
                                   {"...4...", "...4...", "...4...", "...5...", "...5..."},
                                   {".......", ".......", ".......", ".......", "......."}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The call still returns true, because there was a piece to act on, but 601 seconds are past the
// limit of 600. The whole board is compared, so a piece written to any row before the game ended
// would be found.
TEST(HardDrop, AfterTheDeadlineEndsTheGameAndDiscardsThePiece) {
  FieldRig rig;
  rig.field.SetTimeLimit(600);
  rig.PutPiece(3, 0, {1, 2, 4});
  rig.clock.AddSeconds(601);
  EXPECT_TRUE(rig.field.MoveBlock(dDrop));
  EXPECT_TRUE(rig.field.FGameOver);
  EXPECT_FALSE(rig.field.FBlockActive);
  EXPECT_EQ(BottomRows(rig.field, 17), Picture(17, "......."));
}

// The bottom digit goes to the top and the others move down one place, so {1, 2, 3} becomes {2, 3,
// 1} and the third call restores the start. Position and wait count stay, so rotating does not
// delay the fall.
TEST(Rotate, CyclesTheDigitsDownAndLeavesEverythingElse) {
  FieldRig rig;
  rig.PutPiece(3, 0, {1, 2, 3});
  rig.field.FWaitCount = 4;
  rig.field.RotateBlock();
  EXPECT_EQ(rig.field.FBlock.FNums, (Nums{2, 3, 1}));
  rig.field.RotateBlock();
  EXPECT_EQ(rig.field.FBlock.FNums, (Nums{3, 1, 2}));
  rig.field.RotateBlock();
  EXPECT_EQ(rig.field.FBlock.FNums, (Nums{1, 2, 3}));
  EXPECT_EQ(rig.field.GetBlockPos(), 0x0003);
  EXPECT_EQ(rig.field.FWaitCount, 4);
}

}  // namespace
}  // namespace veldran::test
