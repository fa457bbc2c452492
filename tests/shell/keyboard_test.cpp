// Keys in play: the held key and its repeat, what a held key blocks, the key
// capture on the key configuration screen.
#include <array>
#include <optional>
#include <ostream>
#include <tuple>

#include "ini_profile.h"
#include "shell_fixture.h"

namespace veldran::test {
namespace {

using Mode = TScreenMode;

constexpr std::uint16_t kA = kDefaultKeyLeft;
constexpr std::uint16_t kS = kDefaultKeyDown;
constexpr std::uint16_t kD = kDefaultKeyRight;
constexpr std::uint16_t kJ = kDefaultKeyRotate;
constexpr std::uint16_t kW = kDefaultKeyDown2;
constexpr std::uint16_t kQ = 81;  // no action's key
constexpr std::uint16_t kSpace = 32;
constexpr std::uint16_t kArrowLeft = 37;
constexpr std::uint16_t kArrowUp = 38;
constexpr std::uint16_t kArrowRight = 39;
constexpr std::uint16_t kArrowDown = 40;

// The falling piece as the player sees it; col -1 when none falls.
struct Piece {
  int col;
  int row;
  int bottom;  // the digit at the bottom of the piece
  bool operator==(const Piece&) const = default;
};
constexpr Piece kNoPiece{-1, -1, 0};

std::ostream& operator<<(std::ostream& out, const Piece& p) {
  if (p.col < 0) {
    return out << "(no piece)";
  }
  return out << "(col " << p.col << ", row " << p.row << ", bottom " << p.bottom << ")";
}

class KeyboardTest : public ShellTest {
 protected:
  // A key goes down (or the keyboard repeats it) without going up.
  void Hold(std::uint16_t key) { form.FormKeyDown(key); }
  void Release() { form.FormKeyUp(); }

  // Deals a piece of 1, 2, 3 from the bottom, then pieces of 1s.
  void DealOneTwoThree() { random.Script(DigitIndices({1, 2, 3, 1})); }

  // An endless game whose first piece (digits 1, 2, 3 from the bottom) has
  // just entered row 0 of an empty board, moved to `col`.
  void StartWithPiece(int col = 3) {
    DealOneTwoThree();
    Create();
    StartGame(false);
    Tick(11);
    ASSERT_TRUE(form.PzlField.FBlockActive);
    ASSERT_EQ(Now(), (Piece{3, 0, 1}));
    form.PzlField.FBlock.FCol = static_cast<std::int8_t>(col);
  }

  Piece Now() const {
    const auto& f = form.PzlField;
    if (!f.FBlockActive) {
      return kNoPiece;
    }
    return {f.FBlock.FCol, f.FBlock.FRow, f.FBlock.FNums[0]};
  }
};

// ---------------------------------------------------------------------------
// Held-key timing. Index 0 is right after the press, index n after the n-th
// tick. The engine's own step comes on the 11th tick after the piece entered.

struct HeldKeyCase {
  const char* name;
  std::uint16_t key;
  int startCol;
  std::vector<Piece> byTick;
};
void PrintTo(const HeldKeyCase& c, std::ostream* out) {
  *out << c.name;
}

const HeldKeyCase kHeldKeyCases[] = {
    {"Left",
     kA,
     6,
     {{5, 0, 1},
      {5, 0, 1},
      {5, 0, 1},
      {5, 0, 1},
      {5, 0, 1},
      {4, 0, 1},  // the fifth tick repeats
      {3, 0, 1},
      {2, 0, 1},
      {1, 0, 1},
      {0, 0, 1},
      {0, 0, 1},  // the wall
      {0, 1, 1},  // the engine's own fall
      {0, 1, 1}}},
    {"Right",
     kD,
     0,
     {{1, 0, 1},
      {1, 0, 1},
      {1, 0, 1},
      {1, 0, 1},
      {1, 0, 1},
      {2, 0, 1},
      {3, 0, 1},
      {4, 0, 1},
      {5, 0, 1},
      {6, 0, 1},
      {6, 0, 1},
      {6, 1, 1},
      {6, 1, 1}}},
    {"Down",
     kS,
     3,
     {{3, 1, 1},
      {3, 2, 1},
      {3, 3, 1},
      {3, 4, 1},
      {3, 5, 1},
      {3, 6, 1},
      {3, 7, 1},
      {3, 8, 1},
      {3, 9, 1},
      {3, 10, 1},
      {3, 11, 1},
      {3, 12, 1},
      {3, 13, 1},
      {3, 14, 1},
      {3, 15, 1},
      {3, 16, 1},
      kNoPiece}},  // landed on the bottom row
    {"Rotate",
     kJ,
     3,
     {{3, 0, 2},
      {3, 0, 2},
      {3, 0, 2},
      {3, 0, 2},
      {3, 0, 2},
      {3, 0, 2},
      {3, 0, 2},
      {3, 0, 2},
      {3, 0, 2},
      {3, 0, 2},
      {3, 0, 2},
      {3, 1, 2},
      {3, 1, 2}}},
    // The next piece enters on the 11th tick and must not be dropped as well.
    {"Down2",
     kW,
     3,
     {kNoPiece,
      kNoPiece,
      kNoPiece,
      kNoPiece,
      kNoPiece,
      kNoPiece,
      kNoPiece,
      kNoPiece,
      kNoPiece,
      kNoPiece,
      kNoPiece,
      {3, 0, 1},
      {3, 0, 1},
      {3, 0, 1},
      {3, 0, 1}}},
};

class HeldKeyTimingTest : public KeyboardTest,
                          public ::testing::WithParamInterface<std::tuple<HeldKeyCase, bool>> {};

TEST_P(HeldKeyTimingTest, FollowsTheTickTable) {
  const auto& [c, keyboardRepeats] = GetParam();
  StartWithPiece(c.startCol);
  Hold(c.key);
  EXPECT_EQ(Now(), c.byTick[0]) << "at the press";
  for (std::size_t tick = 1; tick < c.byTick.size(); ++tick) {
    if (keyboardRepeats) {
      Hold(c.key);
    }
    Tick();
    EXPECT_EQ(Now(), c.byTick[tick]) << "after tick " << tick;
  }
}

INSTANTIATE_TEST_SUITE_P(EachAction, HeldKeyTimingTest,
                         ::testing::Combine(::testing::ValuesIn(kHeldKeyCases), ::testing::Bool()),
                         [](const auto& instance) {
                           return std::string(std::get<0>(instance.param).name) +
                                  (std::get<1>(instance.param) ? "WithKeyboardRepeats" : "");
                         });

// ---------------------------------------------------------------------------
// What a held key blocks, and what ends the hold.

TEST_F(KeyboardTest, WhileLeftIsHeldOtherKeysDoNothingUntilItIsReleased) {
  StartWithPiece();
  Hold(kA);
  ASSERT_EQ(Now(), (Piece{2, 0, 1}));
  Hold(kJ);
  Hold(kD);
  Hold(kW);
  EXPECT_EQ(Now(), (Piece{2, 0, 1}));
  EXPECT_EQ(form.HeldKeys, Action::Left);

  Release();
  Hold(kJ);
  EXPECT_EQ(Now(), (Piece{2, 0, 2}));
  EXPECT_EQ(form.HeldKeys, Action::Rotate);
}

// Any key-up ends the hold, though Left itself is still down; its next
// keyboard repeat then counts as a fresh press.
TEST_F(KeyboardTest, AnyKeyReleasedWhileLeftIsHeldEndsTheRepeat) {
  for (const std::uint16_t other : {kQ, kJ}) {
    SCOPED_TRACE(other);
    StartWithPiece(6);
    Hold(kA);
    Tick(2);
    Press(other);
    EXPECT_EQ(form.HeldKeys, Action::None);
    Tick(8);
    EXPECT_EQ(Now(), (Piece{5, 0, 1}));
    Hold(kA);
    EXPECT_EQ(Now(), (Piece{4, 0, 1}));
    Release();
  }
}

TEST_F(KeyboardTest, LosingTheFocusEndsTheRepeat) {
  StartWithPiece(6);
  Hold(kA);
  Tick(6);
  ASSERT_EQ(Now(), (Piece{3, 0, 1}));
  form.AppDeactivate();
  EXPECT_EQ(form.HeldKeys, Action::None);
  Tick(4);
  EXPECT_EQ(Now(), (Piece{3, 0, 1}));
}

TEST_F(KeyboardTest, KeyOfNoActionLeavesNothingHeld) {
  StartWithPiece();
  for (const std::uint16_t key : {kQ, kSpace, std::uint16_t{0}, std::uint16_t{65535}}) {
    SCOPED_TRACE(key);
    Hold(key);
    EXPECT_EQ(form.HeldKeys, Action::None);
    EXPECT_EQ(Now(), (Piece{3, 0, 1}));
  }
  Hold(kA);  // no key-up came, yet the next action key acts
  EXPECT_EQ(Now(), (Piece{2, 0, 1}));
}

// Outside a game the timer does nothing, so nothing held is ever repeated.
struct IdleScreenCase {
  const char* name;
  Mode mode;
  int subState;
  std::uint16_t key;
  Mode afterMode;
  int afterSubState;
  int afterSubFlag;
};
void PrintTo(const IdleScreenCase& c, std::ostream* out) {
  *out << c.name;
}

class HeldKeyOutsideGameTest : public KeyboardTest,
                               public ::testing::WithParamInterface<IdleScreenCase> {};

TEST_P(HeldKeyOutsideGameTest, ActsOnceAtThePress) {
  const IdleScreenCase& c = GetParam();
  Create();
  form.FMode = c.mode;
  form.SubState = c.subState;
  Hold(c.key);
  const int handOvers = platform.handOvers;
  Tick(40);
  EXPECT_EQ(form.FMode, c.afterMode);
  EXPECT_EQ(form.SubState, c.afterSubState);
  EXPECT_EQ(form.SubFlag, c.afterSubFlag);
  EXPECT_EQ(platform.handOvers, handOvers);
  EXPECT_EQ(form.KeyLeft, kA);
}

INSTANTIATE_TEST_SUITE_P(
    EachScreen, HeldKeyOutsideGameTest,
    ::testing::Values(
        IdleScreenCase{"TitleRotateToModePage", Mode::smTitle, 0, kJ, Mode::smTitle, 1, 0},
        IdleScreenCase{"ModePageDownTogglesOnce", Mode::smTitle, 1, kS, Mode::smTitle, 1, 1},
        IdleScreenCase{"TitleDownToKeyConfig", Mode::smTitle, 0, kS, Mode::smKeyConfig, 0, 0},
        IdleScreenCase{"TitleLeftToAbout", Mode::smTitle, 0, kA, Mode::smAbout, 0, 0},
        IdleScreenCase{"AboutRotateToTitle", Mode::smAbout, 0, kJ, Mode::smTitle, 0, 0}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The tick that returns to the title must not repeat Left there: on the
// instructions page Left would open the about screen.
TEST_F(KeyboardTest, KeyHeldAcrossTheEndOfAGameDoesNothingOnTheTitle) {
  Create();
  StartGame(true);
  Tick(11);
  Hold(kA);
  clock.AddSeconds(601);
  Tick();
  ASSERT_TRUE(form.PzlField.FGameOver);
  Tick(30);
  ASSERT_EQ(form.FMode, Mode::smTitle);
  EXPECT_EQ(form.SubState, 0);
  Tick(10);
  Hold(kA);
  Hold(kJ);
  EXPECT_EQ(form.FMode, Mode::smTitle);
  EXPECT_EQ(form.SubState, 0);
  EXPECT_EQ(form.HeldKeys, Action::Left);

  Release();
  Press(kJ);
  EXPECT_EQ(form.SubState, 1);
}

struct SharedCodeCase {
  const char* name;
  std::array<std::uint16_t, 5> codes;  // Left, Down, Right, Rotate, Down2
  std::uint16_t pressed;
  Action held;
  Piece after;
};
void PrintTo(const SharedCodeCase& c, std::ostream* out) {
  *out << c.name;
}

class SharedCodeTest : public KeyboardTest, public ::testing::WithParamInterface<SharedCodeCase> {};

TEST_P(SharedCodeTest, FirstActionInMatchOrderWins) {
  const SharedCodeCase& c = GetParam();
  StartWithPiece();
  form.KeyLeft = c.codes[0];
  form.KeyDown = c.codes[1];
  form.KeyRight = c.codes[2];
  form.KeyRotate = c.codes[3];
  form.KeyDown2 = c.codes[4];
  Hold(c.pressed);
  EXPECT_EQ(form.HeldKeys, c.held);
  EXPECT_EQ(Now(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SharedCodeTest,
    ::testing::Values(
        SharedCodeCase{"LeftOverRotate", {kA, kS, kD, kA, kW}, kA, Action::Left, {2, 0, 1}},
        SharedCodeCase{"LeftOverDown", {kA, kA, kD, kJ, kW}, kA, Action::Left, {2, 0, 1}},
        SharedCodeCase{"DownOverRight", {kA, kS, kS, kJ, kW}, kS, Action::Down, {3, 1, 1}},
        SharedCodeCase{"DownOverDown2", {kA, kS, kD, kJ, kS}, kS, Action::Down, {3, 1, 1}},
        SharedCodeCase{"RightOverRotate", {kA, kS, kD, kD, kW}, kD, Action::Right, {4, 0, 1}},
        SharedCodeCase{"RotateOverDown2", {kA, kS, kD, kJ, kJ}, kJ, Action::Rotate, {3, 0, 2}},
        SharedCodeCase{"AllFiveAlike", {kQ, kQ, kQ, kQ, kQ}, kQ, Action::Left, {2, 0, 1}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// ---------------------------------------------------------------------------
// Key capture.

struct CaptureStep {
  std::uint16_t key;
  Mode mode;
  int subState;  // the step now asked for
  int subFlag;   // the duplicate warning
};

// The keys are asked for as Left, Down, Right, Down2, Rotate, each compared
// only with those this capture has already set: an old code of a later step
// is no conflict.
TEST_F(KeyboardTest, CaptureRefusesOnlyKeysThisCaptureHasTaken) {
  Create();
  Press(kS);
  ASSERT_EQ(form.FMode, Mode::smKeyConfig);
  const CaptureStep steps[] = {
      {kA, Mode::smKeyConfig, 1, 0},  // Left := A
      {kA, Mode::smKeyConfig, 1, 1},  // refused, still asks for Down
      {kS, Mode::smKeyConfig, 2, 0},  // Down := S, the warning cleared
      {kA, Mode::smKeyConfig, 2, 1},
      {kS, Mode::smKeyConfig, 2, 1},
      {kW, Mode::smKeyConfig, 3, 0},  // Right := W, the old Down2 code
      {kW, Mode::smKeyConfig, 3, 1},
      {kJ, Mode::smKeyConfig, 4, 0},  // Down2 := J, the old Rotate code
      {kJ, Mode::smKeyConfig, 4, 1},
      {kA, Mode::smKeyConfig, 4, 1},
      {kD, Mode::smTitle, 0, 0},  // Rotate := D, the old Right code: done
  };
  for (const CaptureStep& step : steps) {
    const int handOvers = platform.handOvers;
    Press(step.key);
    EXPECT_EQ(form.FMode, step.mode) << "key " << step.key;
    EXPECT_EQ(form.SubState, step.subState) << "key " << step.key;
    EXPECT_EQ(form.SubFlag, step.subFlag) << "key " << step.key;
    EXPECT_EQ(platform.handOvers, handOvers + 1) << "every key redraws";
  }
  EXPECT_EQ(form.KeyLeft, kA);
  EXPECT_EQ(form.KeyDown, kS);
  EXPECT_EQ(form.KeyRight, kW);
  EXPECT_EQ(form.KeyDown2, kJ);
  EXPECT_EQ(form.KeyRotate, kD);
}

TEST_F(KeyboardTest, CapturedKeysPlayAGameAtOnce) {
  Create();
  Press(kS);
  for (const std::uint16_t key : {kArrowLeft, kArrowDown, kArrowRight, kArrowUp, kSpace}) {
    Press(key);
  }
  ASSERT_EQ(form.FMode, Mode::smTitle);
  EXPECT_EQ(form.SubState, 0);
  EXPECT_EQ(form.SubFlag, 0);

  Press(kJ);  // the old Rotate key is no key now
  EXPECT_EQ(form.SubState, 0);
  Press(kSpace);
  EXPECT_EQ(form.SubState, 1);
  Press(kArrowDown);
  EXPECT_EQ(form.SubFlag, 1);
  Press(kArrowDown);
  Press(kSpace);
  ASSERT_EQ(form.FMode, Mode::smEndless);

  DealOneTwoThree();
  Tick(11);
  ASSERT_EQ(Now(), (Piece{3, 0, 1}));
  Press(kArrowLeft);
  EXPECT_EQ(Now(), (Piece{2, 0, 1}));
  Press(kA);
  EXPECT_EQ(Now(), (Piece{2, 0, 1}));
  Press(kArrowRight);
  Press(kArrowRight);
  EXPECT_EQ(Now(), (Piece{4, 0, 1}));
  Press(kSpace);
  EXPECT_EQ(Now(), (Piece{4, 0, 2}));
  Press(kArrowDown);
  EXPECT_EQ(Now(), (Piece{4, 1, 2}));
  Press(kArrowUp);
  EXPECT_EQ(Now(), kNoPiece);
  EXPECT_EQ(form.PzlField.GetNum(4, 16), 2);
}

// The Down key that opened the screen keeps sending key-downs; the capture
// takes each of them as a key of its own.
TEST_F(KeyboardTest, HeldDownKeyRepeatsIntoTheCapture) {
  Create();
  Hold(kS);
  ASSERT_EQ(form.FMode, Mode::smKeyConfig);
  Hold(kS);
  EXPECT_EQ(form.KeyLeft, kS);
  EXPECT_EQ(form.SubState, 1);
  EXPECT_EQ(form.SubFlag, 0);
  for (int i = 0; i < 3; ++i) {
    Hold(kS);
    EXPECT_EQ(form.SubState, 1);
    EXPECT_EQ(form.SubFlag, 1);
  }
  EXPECT_EQ(form.KeyDown, kS);  // unchanged: refused, not stored
  EXPECT_EQ(form.HeldKeys, Action::Down);
  Release();
  Press(kArrowDown);
  EXPECT_EQ(form.KeyDown, kArrowDown);
  EXPECT_EQ(form.SubState, 2);
}

// A capture cut short keeps the keys set so far beside the old ones, which
// may now be the same code; the next run plays with what was saved.
TEST_F(KeyboardTest, CaptureCutShortByClosingSavesTheKeysAsTheyAre) {
  Create();
  Press(kS);
  Press(kD);  // Left := D, while Right still has D
  Press(kArrowDown);
  form.FormClose();

  ASSERT_TRUE(platform.settings.has_value());
  const IniText ini(*platform.settings);
  EXPECT_EQ(ini.Read("KeyN", "Left"), "68");
  EXPECT_EQ(ini.Read("KeyN", "Down"), "40");
  EXPECT_EQ(ini.Read("KeyN", "Right"), "68");
  EXPECT_EQ(ini.Read("KeyN", "Rotate"), "74");
  EXPECT_EQ(ini.Read("KeyN", "Down2"), "87");

  TFrm_Main next{platform, clock, random};
  next.FormCreate();
  next.Btn_RotateClick();
  next.Btn_RotateClick();
  DealOneTwoThree();
  for (int i = 0; i < 11; ++i) {
    next.Tmr_TimerTimer();
  }
  ASSERT_TRUE(next.PzlField.FBlockActive);
  std::uint16_t key = kD;
  next.FormKeyDown(key);
  EXPECT_EQ(next.HeldKeys, Action::Left);
  EXPECT_EQ(next.PzlField.FBlock.FCol, 2);
}

}  // namespace
}  // namespace veldran::test
