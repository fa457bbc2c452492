// The screen flow: every action on every screen, the game start, the end of a
// game and its high score.
#include <ostream>
#include <tuple>

#include "shell_fixture.h"

namespace veldran::test {
namespace {

using Mode = TScreenMode;

constexpr std::uint16_t kSpaceKey = 32;  // no action's key

// These three fields together pick what the window shows. On page 1 of the title subFlag is the
// cursor: 0 stands on the endless game, 1 on the ten-minute game.
struct Screen {
  Mode mode;
  int subState;
  int subFlag;
};

enum class Click { Left, Right, Down, Down2, Rotate };

// Calls the button handlers directly, not through FormKeyDown, so no key is held and none is
// blocked while a table row runs.
void RunAction(TFrm_Main& form, Click action) {
  switch (action) {
    case Click::Left:
      form.Btn_LeftClick();
      break;
    case Click::Right:
      form.Btn_RightClick();
      break;
    case Click::Down:
      form.Btn_DownClick();
      break;
    case Click::Down2:
      form.Btn_Down2Click();
      break;
    case Click::Rotate:
      form.Btn_RotateClick();
      break;
  }
}

// One row: the screen set up, the action run on it, and the screen and redraw expected from it.
struct ActionCase {
  const char* name;
  Screen before;
  Click action;
  Screen after;
  // False also where a game starts: the mode changes at once, but the new picture is handed over
  // only by the next tick.
  bool redraws;
};

class ActionTableTest : public ShellTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionTableTest, ChangesScreenAndRedrawsAsTheTableSays) {
  const ActionCase& c = GetParam();
  Create();
  // The state is written straight into the form instead of being reached by clicks, so each row
  // stands alone and a broken path to a screen fails only its own row.
  form.FMode = c.before.mode;
  form.SubState = c.before.subState;
  form.SubFlag = c.before.subFlag;
  // Taken after Create, because creation itself hands over a frame.
  const int handOversBefore = platform.handOvers;

  RunAction(form, c.action);

  EXPECT_EQ(form.FMode, c.after.mode);
  EXPECT_EQ(form.SubState, c.after.subState);
  EXPECT_EQ(form.SubFlag, c.after.subFlag);
  // The count must match exactly, so an action that hands over twice fails just like one that
  // forgets to redraw.
  EXPECT_EQ(platform.handOvers - handOversBefore, c.redraws ? 1 : 0);
}

constexpr Screen kPage0{Mode::smTitle, 0, 0};
constexpr Screen kPage1Endless{Mode::smTitle, 1, 0};
constexpr Screen kPage1TenMinutes{Mode::smTitle, 1, 1};
constexpr Screen kKeyConfig{Mode::smKeyConfig, 0, 0};
constexpr Screen kAbout{Mode::smAbout, 0, 0};

// Every action on each title page, the key configuration and the about screen. The play screens
// are absent because there the outcome depends on the falling piece; they have tests of their own
// below. The row names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EveryScreen, ActionTableTest,
    ::testing::Values(
        ActionCase{"Page0Left", kPage0, Click::Left, kAbout, true},
        ActionCase{"Page0Right", kPage0, Click::Right, kPage0, false},
        ActionCase{"Page0Down", kPage0, Click::Down, kKeyConfig, true},
        ActionCase{"Page0Down2", kPage0, Click::Down2, kPage0, false},
        ActionCase{"Page0Rotate", kPage0, Click::Rotate, kPage1Endless, true},
        ActionCase{"Page1Left", kPage1Endless, Click::Left, kPage1Endless, false},
        ActionCase{"Page1Right", kPage1Endless, Click::Right, kPage1Endless, false},
        ActionCase{"Page1DownToTen", kPage1Endless, Click::Down, kPage1TenMinutes, true},
        ActionCase{"Page1DownBack", kPage1TenMinutes, Click::Down, kPage1Endless, true},
        ActionCase{"Page1Down2", kPage1Endless, Click::Down2, kPage1Endless, false},
        ActionCase{
            "Page1RotateEndless", kPage1Endless, Click::Rotate, {Mode::smEndless, 0, 0}, false},
        ActionCase{
            "Page1RotateTen", kPage1TenMinutes, Click::Rotate, {Mode::smTenMinutes, 0, 0}, false},
        ActionCase{"KeyConfigLeft", kKeyConfig, Click::Left, kKeyConfig, false},
        ActionCase{"KeyConfigRight", kKeyConfig, Click::Right, kKeyConfig, false},
        ActionCase{"KeyConfigDown", kKeyConfig, Click::Down, kKeyConfig, false},
        ActionCase{"KeyConfigDown2", kKeyConfig, Click::Down2, kKeyConfig, false},
        ActionCase{"KeyConfigRotate", kKeyConfig, Click::Rotate, kKeyConfig, false},
        ActionCase{"AboutLeft", kAbout, Click::Left, kAbout, false},
        ActionCase{"AboutRight", kAbout, Click::Right, kAbout, false},
        ActionCase{"AboutDown", kAbout, Click::Down, kAbout, false},
        ActionCase{"AboutDown2", kAbout, Click::Down2, kAbout, false},
        ActionCase{"AboutRotate", kAbout, Click::Rotate, kPage0, true}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(ShellTest, WindowCreationShowsTitlePageWithDefaults) {
  Create();
  EXPECT_EQ(platform.loadedPaths, std::vector<std::string>{platform.programDir + "block.bmp"});
  EXPECT_EQ(form.FMode, Mode::smTitle);
  EXPECT_EQ(form.SubState, 0);
  EXPECT_EQ(form.HighScore, 100);
  EXPECT_EQ(form.HighScore2, 50);
  EXPECT_EQ(platform.handOvers, 1);
  // Columns therefore run from 0 to 6 and rows from 0 to 16, which is where the edge column 6 and
  // the bottom row 16 in the tests below come from.
  EXPECT_EQ(form.PzlField.FCols, 7);
  EXPECT_EQ(form.PzlField.FRows, 17);
}

// The hand-overs are counted from one starting value: one for Left, two for the Rights and one for
// Rotate make 4, the blocked Right adds none, and the drop makes 5.
TEST_F(ShellTest, PlayActionsMoveThePieceAndRedrawOnlyWhenItMoved) {
  Create();
  StartGame(false);
  Tick(11);  // the first step lets the first piece in
  ASSERT_TRUE(form.PzlField.FBlockActive);
  const int before = platform.handOvers;
  form.Btn_LeftClick();
  EXPECT_EQ(form.PzlField.FBlock.FCol, 2);
  EXPECT_EQ(platform.handOvers, before + 1);
  form.Btn_RightClick();
  form.Btn_RightClick();
  EXPECT_EQ(form.PzlField.FBlock.FCol, 4);
  form.Btn_RotateClick();
  EXPECT_EQ(platform.handOvers, before + 4);
  // Puts the piece at the right edge without a click, so no hand-over is added to the count.
  form.PzlField.FBlock.FCol = 6;
  form.Btn_RightClick();  // blocked at the edge: no redraw
  EXPECT_EQ(platform.handOvers, before + 4);
  form.Btn_Down2Click();
  EXPECT_FALSE(form.PzlField.FBlockActive);
  // The drop lands within the click itself, with no tick between, so the digit is already on the
  // board.
  EXPECT_EQ(form.PzlField.GetNum(6, 16), DigitTable[0]);
  EXPECT_EQ(platform.handOvers, before + 5);
}

TEST_F(ShellTest, GameStartDrawsHeadingButHandsOverOnlyOnTheNextTick) {
  Create();
  form.Btn_RotateClick();
  const Bitmap page1 = platform.shown;
  const int before = platform.handOvers;
  // Moves the cursor from endless to ten minutes; without it the next Rotate would start an
  // endless game.
  form.Btn_DownClick();
  form.Btn_RotateClick();
  EXPECT_EQ(platform.handOvers, before + 1);  // only the cursor move
  EXPECT_EQ(form.FMode, Mode::smTenMinutes);
  EXPECT_TRUE(form.PzlField.FTimeLimited);
  // Times are counted in days, so 600 seconds are 600 / 86400, about 0.00694. The expected value
  // can be worked out after the start because the clock moves only by hand.
  EXPECT_DOUBLE_EQ(form.PzlField.FEndTime, clock.Now() + 600.0 / 86400.0);
  EXPECT_EQ(form.PzlField.FWait, 10);
  Tick();
  EXPECT_EQ(platform.handOvers, before + 2);
  // Heading "VELDRAN" at size 15 (20 px cells) at (10, 10); the mode name below.
  EXPECT_EQ(platform.shown.Pixel(10, 10), kWhite);
  // The far corner of the heading: seven letters 10 px wide from x = 10 end at 79, and a 20 px
  // cell from y = 10 ends at 29.
  EXPECT_EQ(platform.shown.Pixel(10 + 7 * 10 - 1, 29), kWhite);
  EXPECT_EQ(platform.shown.Pixel(45, 35), kWhite);
  EXPECT_EQ(platform.shown.Pixel(10, 60), kBlack);
}

// Plays a game to its end by dropping every piece in column 3.
void PlayUntilOver(TFrm_Main& form) {
  // The bound turns a game that never ends into a failure instead of a hang.
  for (int i = 0; i < 10000 && !form.PzlField.FGameOver; ++i) {
    form.Tmr_TimerTimer();
    form.Btn_Down2Click();
  }
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_TRUE(form.PzlField.FGameOver);
}

TEST_F(ShellTest, FinishedGameStaysThirtyTicksThenReturnsToTitle) {
  Create();
  StartGame(false);
  form.PzlField.SetNum(0, 0, 1);  // the first closing step finds the limit zone taken
  Tick(10);
  EXPECT_FALSE(form.PzlField.FGameOver);
  // The tick that ends the game counts 1 ... the thirtieth after it counts 30.
  Tick();
  EXPECT_TRUE(form.PzlField.FGameOver);
  EXPECT_EQ(form.SubState, 1);
  // One is already counted, so 29 more make 30, and the game screen must still be there.
  Tick(29);
  EXPECT_EQ(form.SubState, 30);
  EXPECT_EQ(form.FMode, Mode::smEndless);
  Tick();
  EXPECT_EQ(form.FMode, Mode::smTitle);
  EXPECT_EQ(form.SubState, 0);
  EXPECT_FALSE(form.PzlField.FGameOver);
  // The digit planted in the corner is gone, so the return to the title also clears the board.
  EXPECT_EQ(form.PzlField.GetNum(0, 0), 0);
}

TEST_F(ShellTest, GameEndedByAForcedStepIsCountedFromTheNextTick) {
  Create();
  StartGame(false);
  PlayUntilOver(form);
  // The last drop may end the game after the tick has passed, leaving 0, or the tick itself may
  // end it, leaving 1. Ticking 30 - counted times brings both to 30, and the tick after that
  // returns to the title.
  const int counted = form.SubState;
  EXPECT_LE(counted, 1);
  Tick(30 - counted);
  EXPECT_EQ(form.FMode, Mode::smEndless);
  Tick();
  EXPECT_EQ(form.FMode, Mode::smTitle);
  EXPECT_EQ(form.PzlField.FScore, 0);
  EXPECT_EQ(form.PzlField.GetNum(3, 16), 0);
}

// Both high scores are expected in each row, so a score credited to the mode that was not played
// is caught too.
struct HighScoreCase {
  bool tenMinutes;
  std::int32_t finalScore;
  std::int32_t expectEndless;
  std::int32_t expectTen;
};

class HighScoreTest : public ShellTest, public ::testing::WithParamInterface<HighScoreCase> {};

TEST_P(HighScoreTest, OnlyAStrictlyGreaterScoreOfTheModePlayedCounts) {
  const HighScoreCase& c = GetParam();
  Create();
  form.HighScore = 500;
  form.HighScore2 = 500;
  StartGame(c.tenMinutes);
  Tick(11);
  // Score and end are written by hand so the result is exact. The game was not over before, so the
  // next tick counts 1, the thirtieth counts 30 and the thirty-first returns to the title, hence
  // Tick(31).
  form.PzlField.FScore = c.finalScore;
  form.PzlField.FGameOver = true;
  Tick(31);
  ASSERT_EQ(form.FMode, Mode::smTitle);
  EXPECT_EQ(form.HighScore, c.expectEndless);
  EXPECT_EQ(form.HighScore2, c.expectTen);
}

// The scores lie at 500 and one to either side: 500 must leave the old record, 501 must replace
// it. A ten-minute 501 gives 500 and 501, the endless record untouched.
INSTANTIATE_TEST_SUITE_P(Rule, HighScoreTest,
                         ::testing::Values(HighScoreCase{false, 500, 500, 500},
                                           HighScoreCase{false, 501, 501, 500},
                                           HighScoreCase{false, 499, 500, 500},
                                           HighScoreCase{true, 500, 500, 500},
                                           HighScoreCase{true, 501, 500, 501}));

TEST_F(ShellTest, TenMinuteGameAfterEndlessGameCarriesNothingOver) {
  Create();
  StartGame(false);
  PlayUntilOver(form);
  // Enough whichever way the game ended: at most 31 ticks are needed, and a spare one on the title
  // changes nothing.
  Tick(31);
  ASSERT_EQ(form.FMode, Mode::smTitle);
  // An hour's gap makes a deadline reckoned from an earlier reading of the clock miss the check
  // below.
  clock.AddSeconds(3600);
  StartGame(true);
  EXPECT_EQ(form.PzlField.FScore, 0);
  EXPECT_EQ(form.PzlField.FPending, 0);
  EXPECT_EQ(form.PzlField.FRate, 1);
  EXPECT_EQ(form.PzlField.FBlockCount, 0);
  EXPECT_EQ(form.PzlField.FWait, 10);
  EXPECT_DOUBLE_EQ(form.PzlField.FEndTime, clock.Now() + 600.0 / 86400.0);
  Tick(11);
  EXPECT_TRUE(form.PzlField.FBlockActive);
  // Ten minutes later the deadline ends it on the next tick.
  clock.AddSeconds(600.001);
  // A single tick is enough although the engine's next step is not yet due, so the deadline does
  // not wait for that step.
  Tick();
  EXPECT_TRUE(form.PzlField.FGameOver);
}

// Whether the window wants ticks, for every screen with and without a held
// key and a finished game; where it wants none, ticks must change nothing at
// all, or the platform could not stop ticking there.
struct TickNeedCase {
  const char* name;
  Screen screen;
  Action held;
  bool gameOver;
  bool wantsTicks;
};
// GoogleTest finds this by argument type and prints the row's name instead of the bytes of the
// struct.
void PrintTo(const TickNeedCase& c, std::ostream* out) {
  *out << c.name;
}

class TickNeedTest : public ShellTest, public ::testing::WithParamInterface<TickNeedCase> {};

TEST_P(TickNeedTest, TicksAreWantedExactlyWhereTheyCanChangeSomething) {
  const TickNeedCase& c = GetParam();
  Create();
  if (IsPlayMode(c.screen.mode)) {
    // A real game is started first so that the engine has a piece and a wait running; the
    // assignments below then set the exact state of the row.
    StartGame(c.screen.mode == Mode::smTenMinutes);
    Tick(11);  // a piece is falling
  }
  form.FMode = c.screen.mode;
  form.SubState = c.screen.subState;
  form.SubFlag = c.screen.subFlag;
  form.HeldKeys = c.held;
  form.RepeatWait = 0;  // a held key would repeat on the very next tick
  // Set last, since a game already over would begin its countdown during the ticks above.
  form.PzlField.FGameOver = c.gameOver;
  EXPECT_EQ(form.WantsTicks(), c.wantsTicks);
  if (c.wantsTicks) {
    return;
  }
  // Copies, because ticks could draw into the same buffer and a reference would then compare it
  // with itself.
  const Bitmap buffer = *form.BackBuffer;
  const Bitmap shown = platform.shown;
  const int handOvers = platform.handOvers;
  // Builds a tuple of values, so the first call is a snapshot. FWaitCount is in it to catch an
  // engine that goes on counting behind a menu.
  const auto state = [&] {
    return std::tuple(form.FMode, form.SubState, form.SubFlag, form.HeldKeys, form.RepeatWait,
                      form.PzlField.FWaitCount, form.PzlField.FScore, form.PzlField.FGameOver);
  };
  const auto before = state();
  // Longer than every delay in play: the ten-tick wait before a step, the pause before a held key
  // repeats and the 31 ticks from a game's end to the title.
  Tick(40);
  EXPECT_EQ(state(), before);
  EXPECT_EQ(platform.handOvers, handOvers);
  // Catches drawing that was never handed over, which the count of hand-overs would miss.
  EXPECT_EQ(FirstDifference(*form.BackBuffer, buffer), "");
  EXPECT_EQ(FirstDifference(platform.shown, shown), "");
}

constexpr Screen kTitlePage0{Mode::smTitle, 0, 0};
constexpr Screen kTitlePage1{Mode::smTitle, 1, 1};
// In the middle of a capture: the third key is asked for and the duplicate warning is showing.
constexpr Screen kKeyConfigScreen{Mode::smKeyConfig, 2, 1};
constexpr Screen kAboutScreen{Mode::smAbout, 0, 0};
constexpr Screen kEndless{Mode::smEndless, 0, 0};
constexpr Screen kTenMinutes{Mode::smTenMinutes, 0, 0};

// The mode alone decides: a finished game wants ticks on its play screen, to count down to the
// title, but the same flag left set on a title page or the about screen wants none.
INSTANTIATE_TEST_SUITE_P(
    ScreensHeldKeysGameOver, TickNeedTest,
    ::testing::Values(
        TickNeedCase{"TitlePage0", kTitlePage0, Action::None, false, false},
        TickNeedCase{"TitlePage0LeftHeld", kTitlePage0, Action::Left, false, false},
        TickNeedCase{"TitlePage0DownHeld", kTitlePage0, Action::Down, false, false},
        TickNeedCase{"TitlePage0AfterAGame", kTitlePage0, Action::None, true, false},
        TickNeedCase{"TitlePage1", kTitlePage1, Action::None, false, false},
        TickNeedCase{"TitlePage1DownHeld", kTitlePage1, Action::Down, false, false},
        TickNeedCase{"TitlePage1RightHeld", kTitlePage1, Action::Right, true, false},
        TickNeedCase{"KeyConfig", kKeyConfigScreen, Action::None, false, false},
        TickNeedCase{"KeyConfigDownHeld", kKeyConfigScreen, Action::Down, false, false},
        TickNeedCase{"About", kAboutScreen, Action::None, false, false},
        TickNeedCase{"AboutRotateHeld", kAboutScreen, Action::Rotate, false, false},
        TickNeedCase{"AboutDown2Held", kAboutScreen, Action::Down2, true, false},
        TickNeedCase{"Endless", kEndless, Action::None, false, true},
        TickNeedCase{"EndlessLeftHeld", kEndless, Action::Left, false, true},
        TickNeedCase{"EndlessOver", kEndless, Action::None, true, true},
        TickNeedCase{"EndlessOverDownHeld", kEndless, Action::Down, true, true},
        TickNeedCase{"TenMinutes", kTenMinutes, Action::None, false, true},
        TickNeedCase{"TenMinutesRotateHeld", kTenMinutes, Action::Rotate, false, true},
        TickNeedCase{"TenMinutesOver", kTenMinutes, Action::None, true, true}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Random play through every screen: after each hand-over a window that takes
// over only the drawn parts shows exactly the back buffer.
TEST_F(ShellTest, WindowTakingOverOnlyTheDrawnPartsShowsEveryFrameWhole) {
  // A fixed seed makes every run the same, so the step named in a failure can be reached again.
  std::uint32_t seed = 7;
  const auto next = [&seed](std::uint32_t below) {
    // The product wraps at 32 bits, which unsigned arithmetic defines. The upper half is used
    // because the low bits of such a generator repeat quickly. From seed 7 the new seed is
    // 3429651764, its upper half 52332, and the first draw below 10 is 2.
    seed = seed * 1'103'515'245u + 12'345u;
    return (seed >> 16) % below;
  };
  std::vector<std::uint8_t> draws;
  for (int i = 0; i < 3000; ++i) {
    draws.push_back(static_cast<std::uint8_t>(next(10)));
  }
  // Scripted before Create, so that the window finds these draws from its very start.
  random.Script(draws);
  Create();
  // The first frame must match in full, as later ones bring over only what was drawn.
  ASSERT_EQ(FirstDifference(platform.shown, *form.BackBuffer), "");
  int playFrames = 0;
  int gamesOver = 0;
  for (int step = 0; step < 6000; ++step) {
    const int handOvers = platform.handOvers;
    // Of 100 rolls, 0 to 54 tick, 55 to 94 press a key and 95 to 99 release it. Key-ups are rare,
    // so keys often stay held over many ticks and block the others.
    const std::uint32_t roll = next(100);
    if (roll < 55) {
      clock.AddSeconds(roll < 2 ? 120.0 : 0.05);  // now and then the deadline comes
      const bool wasOver = form.PzlField.FGameOver;
      Tick();
      // Adds one only on the tick that ends a game, not on the ticks it then stays on screen; a
      // game ended by a key press is not counted.
      gamesOver += !wasOver && form.PzlField.FGameOver;
    } else if (roll < 95) {
      // Read anew at each step, because the walk also passes through the key configuration and may
      // change the codes there, even to the space key.
      const std::uint16_t keys[] = {form.KeyLeft,   form.KeyDown,  form.KeyRight,
                                    form.KeyRotate, form.KeyDown2, kSpaceKey};
      std::uint16_t key = keys[next(6)];
      form.FormKeyDown(key);
    } else {
      form.FormKeyUp();
    }
    // Compared only after a hand-over: a game start draws into the back buffer first, and until
    // the next tick the window rightly still shows the old picture.
    if (platform.handOvers != handOvers) {
      playFrames += IsPlayMode(form.FMode);
      ASSERT_TRUE(platform.shown == *form.BackBuffer)
          << "step " << step << ": " << FirstDifference(platform.shown, *form.BackBuffer);
    }
  }
  // These floors keep the test from passing on a walk that hardly left the menus or never saw a
  // game end.
  EXPECT_GT(playFrames, 500);
  EXPECT_GT(gamesOver, 2);
}

TEST_F(ShellTest, TileSheetFailureStopsCreationBeforeSettings) {
  platform.tileSheetError = "block.bmp: not a bitmap";
  EXPECT_THROW(Create(), StartupError);
  // Cleared so that the second attempt gets past loading and fails on the size of the sheet
  // instead.
  platform.tileSheetError.clear();
  // Seven tiles of 16 px are 112 px wide, one tile short of the 128 needed.
  platform.tileSheet = MakeTileSheet(7);
  // Caught by hand rather than with EXPECT_THROW because the message is checked as well.
  // ADD_FAILURE throws nothing by default, so the handler does not hide a missing error.
  try {
    Create();
    ADD_FAILURE() << "no error for a sheet of seven tiles";
  } catch (const StartupError& e) {
    EXPECT_NE(std::string(e.what()).find("is 112 x 16 pixels; it needs at least 8 tiles of 16 x 16 "
                                         "in one row (128 x 16)"),
              std::string::npos)
        << e.what();
  }
  // Covers both failed attempts: the sheet is checked before the settings are touched, so a failed
  // start leaves them as they were.
  EXPECT_EQ(platform.settingsReads, 0);
  EXPECT_EQ(platform.settingsWrites, 0);
}

}  // namespace
}  // namespace veldran::test
