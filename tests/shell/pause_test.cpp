// The pause: what stops and what shows while a game is paused, the keys and
// pad buttons that pause and resume it, the key configuration's Escape, the
// pad's actions, and the settings entries that go with them.
#include <cstdint>
#include <string>
#include <vector>

#include "board_geometry.h"
#include "formats.h"
#include "shell_fixture.h"

namespace veldran::test {
namespace {

using Mode = TScreenMode;

constexpr std::uint16_t kA = kDefaultKeyLeft;
constexpr std::uint16_t kS = kDefaultKeyDown;
constexpr std::uint16_t kJ = kDefaultKeyRotate;
constexpr std::uint16_t kPauseKey = 19;
constexpr std::uint16_t kEscape = 27;
constexpr std::uint16_t kF11 = 122;

class PauseTest : public ShellTest {
 protected:
  // An endless (or ten-minute) game whose first piece has just entered.
  void StartWithPiece(bool tenMinutes = false) {
    Create();
    StartGame(tenMinutes);
    Tick(11);
    ASSERT_TRUE(form.PzlField.FBlockActive);
  }
  void Key(std::uint16_t key, bool repeat = false) { form.KeyPressed(key, repeat); }

  // Whether the board's rectangle on screen shows anything but the pause's
  // white text on black: a tile, the piece or the red line.
  bool BoardVisible() const {
    const Bitmap& s = platform.shown;
    for (int y = kBoardTop; y < kBoardTop + kTileSize * kBoardRows; ++y) {
      for (int x = kBoardLeft; x < kPanelLeft; ++x) {
        const Rgb p = s.Pixel(x, y);
        if ((p & 0xFF) != (p >> 8 & 0xFF) || (p & 0xFF) != (p >> 16 & 0xFF)) {
          return true;
        }
      }
    }
    return false;
  }
};

TEST_F(PauseTest, HidesTheBoardStopsTheGameAndComesBackAsItWas) {
  StartWithPiece();
  const Bitmap before = platform.shown;
  const std::int32_t waited = form.PzlField.FWaitCount;
  ASSERT_TRUE(BoardVisible());

  Key(kEscape);
  EXPECT_TRUE(form.Paused);
  EXPECT_FALSE(BoardVisible());
  EXPECT_FALSE(form.WantsTicks()) << "the platform may sleep";
  form.Tick();
  form.Tick();
  EXPECT_EQ(form.PzlField.FWaitCount, waited) << "a tick ran while paused";

  Key(kEscape);
  EXPECT_FALSE(form.Paused);
  EXPECT_TRUE(form.WantsTicks());
  EXPECT_EQ(FirstDifference(platform.shown, before), "");
}

TEST_F(PauseTest, WhilePausedOnlyThePauseKeysAct) {
  StartWithPiece();
  const int col = form.PzlField.FBlock.FCol;
  for (const std::uint16_t key : {kA, kS, kJ, kDefaultKeyRight, kDefaultKeyDown2}) {
    Key(kPauseKey);
    Key(key);
    form.PadPressed(PadInput::Left);
    form.PadPressed(PadInput::Drop);
    EXPECT_TRUE(form.Paused) << key;
    EXPECT_EQ(form.PzlField.FBlock.FCol, col) << key;
    EXPECT_EQ(form.HeldKeys, Action::None) << key;
    form.PadPressed(PadInput::Start);
    EXPECT_FALSE(form.Paused) << key;
    form.FormKeyUp();
  }
}

// The deadline moves on by the time spent paused, and the time shown on
// resume is the time shown when the pause began.
TEST_F(PauseTest, TheTenMinuteClockStandsStillWhilePaused) {
  StartWithPiece(true);
  clock.AddSeconds(100);
  const double left = form.PzlField.FEndTime - form.GameClock.Now();
  Key(kEscape);
  clock.AddSeconds(3600);
  Key(kEscape);
  EXPECT_DOUBLE_EQ(form.PzlField.FEndTime - form.GameClock.Now(), left);
  EXPECT_EQ(RemainingTimeText(left), RemainingTimeText(500.0 / 86400.0));

  clock.AddSeconds(499.9);
  form.Tick();
  EXPECT_FALSE(form.PzlField.FGameOver) << "ended before its ten minutes of play";
  clock.AddSeconds(0.2);
  form.Tick();
  EXPECT_TRUE(form.PzlField.FGameOver);
}

// A stop of the whole game (SIGSTOP, Ctrl+Z) is seen only when it goes on:
// the game then pauses as of its last event before the stop, so the ten
// minutes lose nothing of the time it stood still.
TEST_F(PauseTest, AStoppedGameGoesOnPausedWithItsTimeAsBeforeTheStop) {
  StartWithPiece(true);
  clock.AddSeconds(100);
  form.Tick();
  const double left = form.PzlField.FEndTime - form.GameClock.Now();
  clock.AddSeconds(300);  // stopped
  form.Continued();
  EXPECT_TRUE(form.Paused);
  EXPECT_FALSE(BoardVisible());
  clock.AddSeconds(60);
  Key(kEscape);
  EXPECT_DOUBLE_EQ(form.PzlField.FEndTime - form.GameClock.Now(), left);

  form.Continued();  // a SIGCONT without a stop, or on a paused game: paused, once
  EXPECT_TRUE(form.Paused);
  form.Continued();
  EXPECT_TRUE(form.Paused);
  Key(kEscape);
  EXPECT_FALSE(form.Paused);
}

// Where a stop finds no game running, it changes nothing.
TEST_F(PauseTest, AStopOutsideARunningGameChangesNothing) {
  Create();
  form.Continued();
  EXPECT_EQ(form.FMode, Mode::smTitle);
  EXPECT_FALSE(form.Paused);
  StartWithPiece();
  form.PzlField.FGameOver = true;
  form.Continued();
  EXPECT_FALSE(form.Paused);
}

// The screen may blank on the title and in a pause, never in a game being
// played, where a pad alone sends the desktop no sign of life.
TEST_F(PauseTest, TheScreenStaysAwakeOnlyWhileAGameIsPlayed) {
  Create();
  EXPECT_FALSE(form.KeepsScreenAwake()) << "title";
  StartWithPiece();
  EXPECT_TRUE(form.KeepsScreenAwake()) << "a game";
  Key(kEscape);
  EXPECT_FALSE(form.KeepsScreenAwake()) << "a pause";
  Key(kEscape);
  EXPECT_TRUE(form.KeepsScreenAwake()) << "the game again";
  form.PzlField.FGameOver = true;
  EXPECT_FALSE(form.KeepsScreenAwake()) << "the game-over pause";
}

// Held keys are let go when the pause begins; a key still held at the resume
// does nothing until it is pressed anew.
TEST_F(PauseTest, AKeyHeldAcrossAPauseMustBePressedAgain) {
  StartWithPiece();
  Key(kA);
  ASSERT_EQ(form.HeldKeys, Action::Left);
  const int col = form.PzlField.FBlock.FCol;
  Key(kEscape);
  EXPECT_EQ(form.HeldKeys, Action::None);
  form.PadPressed(PadInput::Start);  // resumed without a key press

  Key(kA, true);  // the keyboard's repeats of the key still held
  Key(kA, true);
  Tick(5);
  EXPECT_EQ(form.PzlField.FBlock.FCol, col);
  EXPECT_EQ(form.HeldKeys, Action::None);

  Key(kA);
  EXPECT_EQ(form.PzlField.FBlock.FCol, col - 1);
}

TEST_F(PauseTest, LosingTheFocusPausesAndStaysPaused) {
  StartWithPiece();
  Key(kA);
  form.FocusLost();
  EXPECT_TRUE(form.Paused);
  EXPECT_EQ(form.HeldKeys, Action::None);
  form.FocusLost();  // minimised after losing the focus: still paused
  Tick(40);
  EXPECT_TRUE(form.Paused);
  Key(kEscape);
  EXPECT_FALSE(form.Paused);
}

TEST_F(PauseTest, PauseOnFocusLossCanBeTurnedOffAndIsNeverWritten) {
  platform.settings = "[Game]\nPauseOnFocusLoss=0\n";
  StartWithPiece();
  Key(kA);
  form.FocusLost();
  EXPECT_FALSE(form.Paused);
  EXPECT_EQ(form.HeldKeys, Action::None) << "the deactivation still lets the key go";
  form.FormClose();
  EXPECT_EQ(platform.settings->rfind("[Game]\nPauseOnFocusLoss=0\nHighScore=100\n", 0), 0u)
      << *platform.settings;
}

TEST_F(PauseTest, APadThatGoesAwayPausesARunningGame) {
  StartWithPiece();
  form.PadLost();
  EXPECT_TRUE(form.Paused);
}

// Where pausing means nothing, Escape and Pause are keys like any other: they
// change nothing, unless the settings file gave one of them to an action.
TEST_F(PauseTest, ElsewhereThePauseKeysAreOrdinaryKeys) {
  Create();
  for (const std::uint16_t key : {kEscape, kPauseKey}) {
    Key(key);
    form.FormKeyUp();
    EXPECT_EQ(form.FMode, Mode::smTitle);
    EXPECT_EQ(form.SubState, 0);
    EXPECT_FALSE(form.Paused);
  }
  form.PadPressed(PadInput::Start);
  EXPECT_EQ(form.FMode, Mode::smTitle);

  // A finished game's pause before the title: no pause.
  StartGame(false);
  form.PzlField.FGameOver = true;
  Key(kEscape);
  form.PadPressed(PadInput::Start);
  form.PadLost();
  form.FocusLost();
  EXPECT_FALSE(form.Paused);

  platform.settings = "[KeyN]\nRotate=27\n";
  TFrm_Main other(platform, clock, random);
  other.FormCreate();
  ASSERT_EQ(other.KeyRotate, kEscape);
  other.KeyPressed(kEscape, false);
  EXPECT_EQ(other.SubState, 1) << "Escape given to Rotate turns the title's page";
}

// Escape leaves the key configuration with the keys it found, however far the
// capture had got; neither Escape, Pause nor the full-screen key is ever taken
// as an action's key, and any pad button leaves as Escape does.
TEST_F(PauseTest, EscapeLeavesTheKeyConfigurationWithTheKeysAsTheyWere) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> capture;  // keys taken before leaving
    bool byPad;
  };
  const std::vector<Case> cases = {
      {"at once", {}, false},
      {"after two keys", {'Q', 'E'}, false},
      {"after four keys", {'Q', 'E', 'R', 'T'}, false},
      {"a pad button after three keys", {'Q', 'E', 'R'}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFrm_Main form2(platform, clock, random);
    form2.FormCreate();
    form2.KeyPressed(kS, false);
    form2.KeyReleased();
    ASSERT_EQ(form2.FMode, Mode::smKeyConfig);
    for (const std::uint16_t key : c.capture) {
      form2.KeyPressed(key, false);
      form2.KeyReleased();
    }
    for (const std::uint16_t key : {kPauseKey, kF11}) {
      form2.KeyPressed(key, false);
      EXPECT_EQ(form2.SubState, static_cast<int>(c.capture.size())) << key << " was taken";
    }
    if (c.byPad) {
      form2.PadPressed(PadInput::Rotate);
    } else {
      form2.KeyPressed(kEscape, false);
    }
    EXPECT_EQ(form2.FMode, Mode::smTitle);
    EXPECT_EQ(form2.SubState, 0);
    EXPECT_EQ(form2.SubFlag, 0);
    EXPECT_EQ(form2.KeyLeft, kDefaultKeyLeft);
    EXPECT_EQ(form2.KeyDown, kDefaultKeyDown);
    EXPECT_EQ(form2.KeyRight, kDefaultKeyRight);
    EXPECT_EQ(form2.KeyRotate, kDefaultKeyRotate);
    EXPECT_EQ(form2.KeyDown2, kDefaultKeyDown2);
  }
}

// The pad alone: the title, the mode choice and a game, with the keys' repeat.
TEST_F(PauseTest, APadPlaysByTheRulesOfTheKeys) {
  Create();
  form.PadPressed(PadInput::Rotate);
  form.PadReleased();
  EXPECT_EQ(form.SubState, 1);
  form.PadPressed(PadInput::Down);
  form.PadReleased();
  EXPECT_EQ(form.SubFlag, 1);
  form.PadPressed(PadInput::Down);
  form.PadReleased();
  form.PadPressed(PadInput::Rotate);
  form.PadReleased();
  ASSERT_EQ(form.FMode, Mode::smEndless);
  Tick(11);
  ASSERT_TRUE(form.PzlField.FBlockActive);

  form.PadPressed(PadInput::Left);  // held: once now, then from the fifth tick
  EXPECT_EQ(form.PzlField.FBlock.FCol, 2);
  Tick(4);
  EXPECT_EQ(form.PzlField.FBlock.FCol, 2);
  Tick(1);
  EXPECT_EQ(form.PzlField.FBlock.FCol, 1);
  form.PadPressed(PadInput::Right);  // blocked while Left is held
  EXPECT_EQ(form.PzlField.FBlock.FCol, 1);
  form.PadReleased();
  Tick(3);
  EXPECT_EQ(form.PzlField.FBlock.FCol, 1);

  const auto digits = form.PzlField.FBlock.FNums;
  form.PadPressed(PadInput::Rotate);
  form.PadReleased();
  EXPECT_EQ(form.PzlField.FBlock.FNums[0], digits[1]);
  form.PadPressed(PadInput::Drop);
  form.PadReleased();
  EXPECT_FALSE(form.PzlField.FBlockActive) << "the drop lands the piece at once";
  EXPECT_EQ(form.PzlField.GetNum(1, kBoardRows - 1), digits[1]);
}

TEST_F(PauseTest, DisplayEntriesAreReadAndOnlyAFullScreenSwitchIsWritten) {
  const std::string file =
      "[Display]\nScale=3\nFullscreen=1\n; mine\n[Game]\nHighScore=100\nHighScore2=50\n";
  platform.settings = file;
  Create();
  EXPECT_EQ(form.DisplayChoice(), (DisplaySettings{ScaleRequest::Fixed(3), true}));
  EXPECT_TRUE(platform.remarks.empty());
  form.FormClose();
  const std::string keys = "[KeyN]\nLeft=65\nDown=83\nRight=68\nRotate=74\nDown2=87\n";
  EXPECT_EQ(platform.settings, file + keys) << "no switch made: the entries stay as they are";

  form.FullscreenToggled(false);
  form.FormClose();
  EXPECT_EQ(
      platform.settings,
      "[Display]\nScale=3\nFullscreen=0\n; mine\n[Game]\nHighScore=100\nHighScore2=50\n" + keys);

  platform.settings.reset();
  TFrm_Main fresh(platform, clock, random);
  fresh.FormCreate();
  fresh.FullscreenToggled(true);
  fresh.FormClose();
  EXPECT_EQ(platform.settings,
            "[Game]\nHighScore=100\nHighScore2=50\n" + keys + "[Display]\nFullscreen=1\n");
}

TEST_F(PauseTest, DisplayEntriesTheGameCannotReadAreNamedAndIgnored) {
  platform.settings = "[Display]\nScale=7\nFullscreen=yes\n[Game]\nPauseOnFocusLoss=\x1b[2J\n";
  Create();
  EXPECT_EQ(form.DisplayChoice(), DisplaySettings{});
  EXPECT_TRUE(form.PauseOnFocusLoss);
  ASSERT_EQ(platform.remarks.size(), 3u);
  EXPECT_EQ(platform.remarks[0], SettingsPath() +
                                     ": the entry Scale in [Display] reads \"7\", which is not "
                                     "1, 2, 3, 4 or auto; the game ignores it.");
  EXPECT_NE(platform.remarks[1].find("Fullscreen in [Display] reads \"yes\", which is not 0 or 1"),
            std::string::npos);
  EXPECT_NE(platform.remarks[2].find("PauseOnFocusLoss in [Game] reads \"?[2J\""),
            std::string::npos)
      << "control characters are not echoed";
  EXPECT_TRUE(platform.messages.empty()) << "no box for these";
}

}  // namespace
}  // namespace veldran::test
