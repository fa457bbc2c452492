// The consistency checker must notice each broken rule and accept what the
// rules allow, or the random games prove nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "field_check.h"
#include "field_test_support.h"
#include "pzl_field.h"

namespace veldran::test {
namespace {

// One edit that damages a field, and the words the checker must answer with. The message is looked
// up as a substring, so a case holds as long as the report mentions the rule, whatever else it
// says.
struct Corruption {
  const char* name;
  bool pieceFalls;  // a piece at (3, 5) over the board below
  std::function<void(TPzlField&)> apply;
  const char* message;  // "" when the field is still consistent
};

class CheckFieldTest : public ::testing::TestWithParam<Corruption> {};

// The field is checked before the edit as well as after, so a reported rule can only come from
// apply. The cases rely on this board: column 2 is filled at rows 15 and 16, column 3 at row 16
// alone.
TEST_P(CheckFieldTest, NamesTheBrokenRule) {
  const Corruption& c = GetParam();
  FieldRig rig;
  PaintBottom(rig.field, {"..3....", "..15..."});
  if (c.pieceFalls) {
    rig.PutPiece(3, 5, {1, 2, 3});
  }
  ASSERT_EQ(CheckField(rig.field), "");
  c.apply(rig.field);
  const std::string broken = CheckField(rig.field);
  // The empty message needs its own branch, because find with an empty string succeeds on every
  // report and would let a wrongly rejected field pass.
  if (*c.message == '\0') {
    EXPECT_EQ(broken, "");
  } else {
    EXPECT_NE(broken.find(c.message), std::string::npos) << broken;
  }
}

// A std::function throws when it is called empty, so the case without an edit still needs
// something to call.
void Nothing(TPzlField&) {}

// A mark, a digit in the limit zone and a gap each come twice: rejected while a piece falls,
// accepted without one. The names become test name suffixes, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Fields, CheckFieldTest,
    ::testing::Values(
        Corruption{"PieceNeverMade", true, [](TPzlField& f) { f.FBlock.FNums[2] = 0; },
                   "piece not made"},
        Corruption{"PieceHoldsSix", true, [](TPzlField& f) { f.FBlock.FNums[0] = 6; },
                   "piece not made"},
        Corruption{"PieceRightOfTheGrid", true, [](TPzlField& f) { f.FBlock.FCol = 7; },
                   "outside the grid"},
        Corruption{"PieceAboveTheBoard", true, [](TPzlField& f) { f.FBlock.FRow = -1; },
                   "outside the grid"},
        Corruption{"PieceBelowTheBoard", true, [](TPzlField& f) { f.FBlock.FRow = 17; },
                   "outside the grid"},
        Corruption{"PieceOnADigit", true,
                   [](TPzlField& f) {
                     // Column 2 holds the 3 at row 15, so the bottom digit overlaps it while the
                     // piece is still inside the grid.
                     f.FBlock.FCol = 2;
                     f.FBlock.FRow = 15;
                   },
                   "filled cell"},
        Corruption{"MarkWhileFalling", true, [](TPzlField& f) { f.FCells[2][16].Mark = 1; },
                   "marked cell"},
        Corruption{"DigitInLimitZoneWhileFalling", true, [](TPzlField& f) { f.SetNum(0, 2, 4); },
                   "limit zone"},
        Corruption{"GapWhileFalling", true, [](TPzlField& f) { f.SetNum(2, 16, 0); },
                   "not compact"},
        Corruption{"DigitSix", false, [](TPzlField& f) { f.SetNum(6, 16, 6); }, "no piece digit"},
        Corruption{"DigitEight", true, [](TPzlField& f) { f.SetNum(2, 15, 8); }, "no piece digit"},
        Corruption{"ColumnMissing", false, [](TPzlField& f) { f.FCells.pop_back(); }, "grid shape"},
        Corruption{"RowMissing", false, [](TPzlField& f) { f.FCells[4].pop_back(); }, "grid shape"},
        Corruption{"ValidFallingPiece", true, Nothing, ""},
        // Between a landing and the next piece all of these are normal.
        Corruption{"MarkDuringChain", false, [](TPzlField& f) { f.FCells[2][16].Mark = 1; }, ""},
        Corruption{"LimitZoneAfterLanding", false, [](TPzlField& f) { f.SetNum(0, 2, 4); }, ""},
        Corruption{"GapDuringChain", false, [](TPzlField& f) { f.SetNum(2, 16, 0); }, ""},
        Corruption{"StalePieceAfterLanding", false,
                   [](TPzlField& f) {
                     // Either value would be reported for a falling piece; here FBlockActive is
                     // false, so what the last piece left behind must not count.
                     f.FBlock.FCol = 9;
                     f.FBlock.FNums = {0, 0, 0};
                   },
                   ""}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(CheckField, AcceptsAFieldThatIsAllZeroBeforeItsConstruction) {
  ManualClock clock;
  ScriptedRandom random;
  TPzlField field(clock, random);
  EXPECT_EQ(CheckField(field), "");
}

}  // namespace
}  // namespace veldran::test
