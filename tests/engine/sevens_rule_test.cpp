// Finding sets of three, scoring a scan, the speed they buy, erasing and
// letting digits fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "field_test_support.h"
#include "pzl_field.h"

namespace veldran::test {
namespace {

// Distance in columns and rows from one cell of a line to the next. Rows count downwards, so a
// positive row moves towards the bottom row, 16.
struct Step {
  int col, row;
};

// Covers the four directions in which the group test lays its lines. Other TDir values also end in
// the default branch and come back as the down-left step, so callers must pass one of the four.
Step StepOf(TDir dir) {
  switch (dir) {
    case dRight:
      return {1, 0};
    case dDownRight:
      return {1, 1};
    case dDown:
      return {0, 1};
    default:
      return {-1, 1};  // dDownLeft
  }
}

// Three neighbouring cells and what a single scan must make of them. The test reads exactly three
// characters of digits.
struct GroupCase {
  std::string digits;  // along the line from its first cell; '.' is an empty cell
  bool isSet;
  std::int32_t rateAfter;     // from 1
  std::int32_t pendingAfter;  // from 0
};

class DigitGroupTest : public ::testing::TestWithParam<GroupCase> {};

// Every group is laid along each of the four lines, alone on the board.
TEST_P(DigitGroupTest, IsASetExactlyForTheGroupsOfTheRule) {
  const GroupCase& c = GetParam();
  for (TDir dir : {dRight, dDownRight, dDown, dDownLeft}) {
    SCOPED_TRACE("direction " + std::to_string(dir));
    FieldRig rig;
    TPzlField& field = rig.field;
    const Step step = StepOf(dir);
    // Starting at column 3, row 10 keeps all four lines on the board: down-left ends at (1, 12)
    // and down-right at (5, 12).
    for (int i = 0; i < 3; ++i) {
      const char d = c.digits[static_cast<std::size_t>(i)];
      field.SetNum(3 + i * step.col, 10 + i * step.row,
                   static_cast<std::uint8_t>(d == '.' ? 0 : d - '0'));
    }
    // The scan doubles the rate even when it finds nothing, so a group that is no set ends at 2.
    // For 777 the rate goes from 1 to 3 to 6, and the points are added at 3, before the doubling.
    field.ScanMatches();
    EXPECT_EQ(field.FSetCount, c.isSet ? 1 : 0);
    EXPECT_EQ(field.FBlockCount, c.isSet ? 3 : 0);
    EXPECT_EQ(field.FRate, c.rateAfter);
    EXPECT_EQ(field.FPending, c.pendingAfter);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(field
                    .FCells[static_cast<std::size_t>(3 + i * step.col)]
                           [static_cast<std::size_t>(10 + i * step.row)]
                    .Mark,
                c.isSet ? 1 : 0);
    }
  }
}

// The sets are the orderings of 1+1+5, 1+2+4, 1+3+3 and 2+2+3, which sum to 7, and 777. A sum of 7
// is not enough when a cell is empty, as 3.4 shows, and two 7s beside another digit are no set.
INSTANTIATE_TEST_SUITE_P(
    Groups, DigitGroupTest,
    ::testing::Values(
        GroupCase{"115", true, 2, 1}, GroupCase{"151", true, 2, 1}, GroupCase{"511", true, 2, 1},
        GroupCase{"124", true, 2, 1}, GroupCase{"142", true, 2, 1}, GroupCase{"214", true, 2, 1},
        GroupCase{"241", true, 2, 1}, GroupCase{"412", true, 2, 1}, GroupCase{"421", true, 2, 1},
        GroupCase{"133", true, 2, 1}, GroupCase{"313", true, 2, 1}, GroupCase{"331", true, 2, 1},
        GroupCase{"223", true, 2, 1}, GroupCase{"232", true, 2, 1}, GroupCase{"322", true, 2, 1},
        GroupCase{"777", true, 6, 3}, GroupCase{"111", false, 2, 0}, GroupCase{"222", false, 2, 0},
        GroupCase{"775", false, 2, 0}, GroupCase{"577", false, 2, 0}, GroupCase{"757", false, 2, 0},
        GroupCase{"3.4", false, 2, 0}, GroupCase{".34", false, 2, 0}, GroupCase{"34.", false, 2, 0},
        GroupCase{"7.7", false, 2, 0}),
    [](const auto& instance) {
      // GoogleTest wants only letters, digits and underscores here, and no name twice: 3.4 becomes
      // Line3_4, while .34 becomes Line_34.
      std::string name = "Line" + instance.param.digits;
      std::replace(name.begin(), name.end(), '.', '_');
      return name;
    });

struct LineCase {
  int col, row;
  TDir dir;
  std::int32_t sum;  // 21 when the line is tested, 0 when it is not
};

// On a board of 7s every tested line is a set, so an untested one stands out.
TEST(CheckTriple, TestsOnlyLinesThatLieWhollyOnTheBoard) {
  // Columns run from 0 to 6, rows from 0 to 16, and a line reaches two cells past its start. To
  // the right, column 4 ends at 6 and is tested, while column 5 would end at 7. Downwards, row 14
  // is the last possible start, and down-left needs column 2 or more. The last three cases pass
  // directions that are not scanned as lines, so they give 0 even in mid-board.
  const std::vector<LineCase> cases = {
      {5, 8, dRight, 0},      {6, 8, dRight, 0},      {4, 8, dRight, 21},
      {5, 8, dDownRight, 0},  {6, 8, dDownRight, 0},  {4, 14, dDownRight, 21},
      {2, 15, dDownRight, 0}, {2, 16, dDownRight, 0}, {3, 15, dDown, 0},
      {3, 16, dDown, 0},      {3, 14, dDown, 21},     {4, 15, dDownLeft, 0},
      {4, 16, dDownLeft, 0},  {0, 8, dDownLeft, 0},   {1, 8, dDownLeft, 0},
      {2, 14, dDownLeft, 21}, {3, 8, dLeft, 0},       {3, 8, dDrop, 0},
      {3, 8, TDir(0), 0},
  };
  for (const LineCase& c : cases) {
    FieldRig rig;
    PaintBottom(rig.field, Picture(17, "7777777"));
    // Starting from -1 shows that CheckTriple writes the sum itself, even for a line it does not
    // test, where 0 is expected.
    std::int32_t sum = -1;
    rig.field.CheckTriple(sum, c.col, c.row, c.dir);
    const bool tested = c.sum != 0;
    EXPECT_EQ(sum, c.sum) << "(" << c.col << ", " << c.row << ") dir " << int(c.dir);
    EXPECT_EQ(rig.field.FSetCount, tested ? 1 : 0);
    EXPECT_EQ(rig.field.FBlockCount, tested ? 3 : 0);
  }
}

TEST(CheckTriple, ReportsTheSumOfALineThatIsNoSet) {
  FieldRig rig;
  // The first three digits give 4 + 3 + 5 = 12. The line from column 2 holds 5, a gap and 2, which
  // would add up to 7, but the empty cell makes the reported sum 0.
  PaintBottom(rig.field, {"435.2.."});
  std::int32_t sum = -1;
  rig.field.CheckTriple(sum, 0, 16, dRight);
  EXPECT_EQ(sum, 12);
  rig.field.CheckTriple(sum, 2, 16, dRight);
  EXPECT_EQ(sum, 0);
}

// A picture of the lowest rows with the totals a scan must leave. Both pictures must have the same
// number of rows, and * stands for a marked cell.
struct ScanCase {
  const char* name;
  Picture board;
  std::int32_t sets, blocks, pending, rate;  // after one scan from rate 1
  Picture marks;
};

class ScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, ScoresEverySetOnceAndCountsEveryCellOnce) {
  const ScanCase& c = GetParam();
  FieldRig rig;
  PaintBottom(rig.field, c.board);
  rig.field.ScanMatches();
  EXPECT_EQ(rig.field.FSetCount, c.sets);
  EXPECT_EQ(rig.field.FBlockCount, c.blocks);
  EXPECT_EQ(rig.field.FPending, c.pending);
  EXPECT_EQ(rig.field.FRate, c.rate);
  EXPECT_EQ(BottomMarks(rig.field, static_cast<int>(c.marks.size())), c.marks);
}

// In FourSevens both sets triple the rate before anything is scored: 1 becomes 9, two sets at 9
// give 18 points, and the doubling takes the rate to 18. The three sets of 22322 overlap, so they
// cover five cells and not nine. Lines of 4s and 5s sum to between 12 and 15, never to 7 or 21.
INSTANTIATE_TEST_SUITE_P(
    Boards, ScanTest,
    ::testing::Values(ScanCase{"EmptyBoard", {"......."}, 0, 0, 0, 2, {"......."}},
                      ScanCase{"TwoTwoThreeTwoTwo", {"22322.."}, 3, 5, 3, 2, {"*****.."}},
                      ScanCase{"FourSevens", {"7777..."}, 2, 4, 18, 18, {"****..."}},
                      ScanCase{"CrossSharingOneCell",
                               {"..1....", "..2....", "214...."},
                               2,
                               5,
                               2,
                               2,
                               {"..*....", "..*....", "***...."}},
                      ScanCase{"NoSetAmongManyDigits",
                               {"4545454", "5454545", "4545454"},
                               0,
                               0,
                               0,
                               2,
                               {".......", ".......", "......."}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Lines without the 5 sum to 3 and are no sets, so the set count is the number of lines scanned
// through that one cell. A line tested from both ends would raise it.
TEST(ScanMatches, TestsEveryLineThroughACellExactlyOnce) {
  FieldRig rig;
  PaintBottom(rig.field, Picture(17, "1111111"));
  rig.field.FCells[3][8].Num = 5;  // 1+1+5 on every line through it
  rig.field.ScanMatches();
  // Lines through (3, 8): 3 horizontal, 3 vertical, 3 on each diagonal.
  EXPECT_EQ(rig.field.FSetCount, 12);
  EXPECT_EQ(rig.field.FBlockCount, 17);  // the 5 and two 1s each way
}

struct SpeedCase {
  std::int32_t blocksBefore;
  std::uint8_t waitBefore;
  std::int32_t blocksAfter;
  std::uint8_t waitAfter;
};

// One set of three fresh cells on top of a given block count.
TEST(SpeedRule, WaitFollowsTheBlockCountInFifties) {
  // From 50 cells on, the wait is 10 less one for each full fifty, but at least 1: 150 gives 7,
  // 450 gives 1 and 1,003 still gives 1. Going from 48 to 51 shows that the count need not land on
  // 50 exactly. The count itself stops at 10,000,000.
  const std::vector<SpeedCase> cases = {
      {0, 10, 3, 10},
      {0, 5, 3, 5},  // below 50 the wait is left alone
      {46, 10, 49, 10},
      {47, 10, 50, 9},
      {48, 10, 51, 9},
      {97, 9, 100, 8},
      {147, 8, 150, 7},
      {397, 3, 400, 2},
      {446, 2, 449, 2},
      {447, 2, 450, 1},
      {1'000, 1, 1'003, 1},
      {9'999'999, 1, 10'000'000, 1},
      {10'000'000, 1, 10'000'000, 1},
  };
  for (const SpeedCase& c : cases) {
    FieldRig rig;
    PaintBottom(rig.field, {"124...."});
    rig.field.FBlockCount = c.blocksBefore;
    rig.field.FWait = c.waitBefore;
    rig.field.ScanMatches();
    EXPECT_EQ(rig.field.FBlockCount, c.blocksAfter) << "from " << c.blocksBefore;
    EXPECT_EQ(rig.field.FWait, c.waitAfter) << "from " << c.blocksBefore;
  }
}

TEST(SpeedRule, MarkedCellsAreNotCountedAgain) {
  FieldRig rig;
  PaintBottom(rig.field, {"124...."});
  // The set is still found, but only the two cells it newly marks add to the count. By the same
  // rule a cell shared by two sets counts once.
  rig.field.FCells[0][16].Mark = 1;
  rig.field.ScanMatches();
  EXPECT_EQ(rig.field.FBlockCount, 2);
}

TEST(EraseMarked, EmptiesExactlyTheMarkedCells) {
  FieldRig rig;
  PaintBottom(rig.field, {"..3....", "1245..."});
  rig.field.ScanMatches();
  ASSERT_EQ(BottomMarks(rig.field, 2), Picture({".......", "***...."}));
  // The 3 stays hanging above the hole, because erasing moves nothing; that is left to Collapse.
  // The result tells whether a cell was emptied, so the second call, with the marks already
  // cleared, returns false.
  EXPECT_TRUE(rig.field.EraseMarked());
  EXPECT_EQ(BottomRows(rig.field, 2), Picture({"..3....", "...5..."}));
  EXPECT_EQ(BottomMarks(rig.field, 2), Picture({".......", "......."}));
  EXPECT_FALSE(rig.field.EraseMarked());
  EXPECT_EQ(BottomRows(rig.field, 2), Picture({"..3....", "...5..."}));
}

TEST(Collapse, DigitsFallIntoTheGapsBelowKeepingTheirOrder) {
  FieldRig rig;
  PaintBottom(rig.field, {
                             "3....4.",  // row 12
                             ".....5.", "5...2..", "....1..",
                             "....3.1",  // row 16
                         });
  // One call drops digits all the way. In column 0 the 3 and the 5 go from rows 12 and 14 to rows
  // 15 and 16, still 3 above 5; column 4 has no gap below its digits and stays as it is.
  rig.field.Collapse();
  EXPECT_EQ(BottomRows(rig.field, 5), Picture({
                                          ".......",
                                          ".......",
                                          "....2..",
                                          "3...14.",
                                          "5...351",
                                      }));
}

}  // namespace
}  // namespace veldran::test
