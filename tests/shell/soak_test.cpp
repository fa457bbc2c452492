// Many whole games through the real window: its timer, its keys, its screens
// and its settings file, played with random keys in both modes. After every
// tick the engine's field must be consistent and the window's state in range;
// after every game the high score must follow the rule, the game's replay must
// play back to the same result, and the settings the window writes must read
// back the same in a new window, as in a new run.
//
// The CI form plays 40 games; VELDRAN_SOAK_GAMES=1000 (or more) is the long
// form, run by hand:
//   VELDRAN_SOAK_GAMES=1000 build/tests/shell/shell_tests --gtest_filter='Soak*'
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "digit_dice.h"
#include "field_check.h"
#include "replay_driver.h"
#include "replay_recorder.h"
#include "shell_fixture.h"

namespace veldran::test {
namespace {

constexpr int kDefaultGames = 40;
// Ten minutes of ticks and the pause, with room to spare: a game that runs
// longer never ends.
constexpr int kMaxTicksPerGame = 600 * 20 + 200;

int GamesToPlay() {
  const char* text = std::getenv("VELDRAN_SOAK_GAMES");
  const int games = text != nullptr ? std::atoi(text) : 0;
  return games > 0 ? games : kDefaultGames;
}

// Counts the pictures instead of keeping copies: thousands of frames a game.
class SoakPlatform : public FakePlatform {
 public:
  void ShowPicture(const Bitmap&) override { ++handOvers; }
};

struct Totals {
  int games = 0;
  long ticks = 0;
  int tenMinuteGames = 0;
  int endedByDeadline = 0;
  int closedInThePause = 0;
  int keyConfigurations = 0;
  int replaysVerified = 0;
};

class SoakTest : public ShellTest {
 protected:
  // A new window on the same folder: what the next run of the game does.
  void NewWindow() {
    window_.emplace(platform_, clock, digits_, WindowRole::PlayAndRecord(recorder_));
    window_->FormCreate();
    ASSERT_TRUE(platform_.messages.empty()) << platform_.messages.front();
  }
  TFrm_Main& W() { return *window_; }

  std::array<std::uint16_t, 5> Keys() {
    return {W().KeyLeft, W().KeyDown, W().KeyRight, W().KeyRotate, W().KeyDown2};
  }

  void Press(std::uint16_t key) {
    W().FormKeyDown(key);
    W().FormKeyUp();
  }

  // Through the window's seam, as the platform drives it: that is where a
  // game's ticks and its deadline are recorded.
  void Tick() {
    clock.AddSeconds(0.05);
    W().Tick();
    ++totals_.ticks;
    ExpectSound();
  }

  void ExpectSound() {
    const TPzlField& field = W().PzlField;
    ASSERT_EQ(CheckField(field), "");
    ASSERT_GE(field.FScore, 0);
    ASSERT_LE(field.FScore, kScoreCap);
    const auto held = static_cast<unsigned>(W().HeldKeys);
    ASSERT_TRUE(held == 0 || (held & (held - 1)) == 0) << "more than one key held: " << held;
    if (IsPlayMode(W().FMode)) {
      ASSERT_GE(W().SubState, 0);
      ASSERT_LE(W().SubState, kGameOverTicks);
      ASSERT_TRUE(W().SubState == 0 || field.FGameOver);
    }
  }

  // Five keys from a small pool, repeats included: a repeat is refused and
  // asked for again, so the capture goes on until five differ.
  void ConfigureKeys() {
    static constexpr std::uint16_t kPool[] = {65, 83, 68, 74, 87, 37, 38, 39, 40, 32, 72, 75};
    Press(W().KeyDown);
    ASSERT_EQ(W().FMode, TScreenMode::smKeyConfig);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kPool) - 1);
    for (int presses = 0; W().FMode == TScreenMode::smKeyConfig; ++presses) {
      ASSERT_LT(presses, 1000) << "the key capture never ends";
      Press(kPool[pick(player_)]);
    }
    const auto keys = Keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      ASSERT_EQ(std::count(keys.begin(), keys.end(), keys[i]), 1) << "a key taken twice";
    }
    ++totals_.keyConfigurations;
  }

  // One random input on a play screen: ticks, key presses and releases, now
  // and then a key of no action or the focus lost. Drops are frequent, so
  // that a game takes hundreds of ticks rather than thousands.
  void Act() {
    std::uniform_int_distribution<int> roll(0, 99);
    const int r = roll(player_);
    if (W().Paused) {
      clock.AddSeconds(r);
      W().KeyPressed(kEscapeKey, false);
    } else if (r < 50) {
      Tick();
    } else if (r < 70) {
      W().KeyReleased();
    } else if (r < 97) {
      // Left, Down, Right, Rotate, Down2.
      static constexpr int kWeights[] = {4, 4, 4, 4, 5};
      std::uint16_t key = Keys()[std::discrete_distribution<std::size_t>(
          std::begin(kWeights), std::end(kWeights))(player_)];
      W().KeyPressed(key, false);
    } else if (r < 99) {
      W().KeyPressed(90, false);  // Z: no action unless the player chose it
    } else {
      W().FocusLost();  // pauses: the next act resumes
    }
  }

  // Played back off screen, the game's replay ends where the game did.
  void VerifyReplays() {
    for (const Replay& replay : platform_.replays) {
      const ReplayVerdict verdict = VerifyReplay(replay);
      ASSERT_EQ(verdict.desyncTick, std::nullopt);
      ASSERT_EQ(verdict.reproduced, replay.result);
      ++totals_.replaysVerified;
    }
    platform_.replays.clear();
  }

  void PlayOneGame(int index) {
    const bool tenMinutes = index % 2 == 1;
    // The title: now and then the About page, or a new set of keys.
    if (index % 7 == 3) {
      Press(W().KeyLeft);
      ASSERT_EQ(W().FMode, TScreenMode::smAbout);
      Press(W().KeyRotate);
    }
    if (index % 5 == 2) {
      ConfigureKeys();
    }
    ASSERT_EQ(W().FMode, TScreenMode::smTitle);
    Press(W().KeyRotate);
    if (tenMinutes) {
      Press(W().KeyDown);
    }
    Press(W().KeyRotate);
    ASSERT_EQ(W().FMode, tenMinutes ? TScreenMode::smTenMinutes : TScreenMode::smEndless);

    const std::int32_t before = tenMinutes ? W().HighScore2 : W().HighScore;
    const std::int32_t otherBefore = tenMinutes ? W().HighScore : W().HighScore2;
    // Every thirteenth game is closed in the pause on its last picture.
    const bool closeInThePause = index % 13 == 6;
    std::optional<std::int32_t> finalScore;
    int ticks = 0;
    while (W().FMode != TScreenMode::smTitle) {
      ASSERT_LT(ticks, kMaxTicksPerGame) << "the game does not end";
      const long ticksBefore = totals_.ticks;
      Act();
      if (HasFatalFailure()) {
        return;
      }
      ticks += static_cast<int>(totals_.ticks - ticksBefore);
      if (W().PzlField.FGameOver && !finalScore) {
        finalScore = W().PzlField.FScore;
        if (tenMinutes && clock.Now() >= W().PzlField.FEndTime) {
          ++totals_.endedByDeadline;
        }
      }
      if (finalScore && closeInThePause && W().SubState == kGameOverTicks / 2) {
        ASSERT_TRUE(W().FormClose());
        ++totals_.closedInThePause;
        NewWindow();
        break;
      }
    }
    ASSERT_TRUE(finalScore.has_value()) << "back on the title without a finished game";
    EXPECT_EQ(tenMinutes ? W().HighScore2 : W().HighScore, std::max(before, *finalScore));
    EXPECT_EQ(tenMinutes ? W().HighScore : W().HighScore2, otherBefore);
    ++totals_.games;
    totals_.tenMinuteGames += tenMinutes ? 1 : 0;
  }

  // Written by this window, read by the next, and nothing lost on the way.
  void SaveAndReadBack() {
    const std::array<std::int32_t, 2> scores{W().HighScore, W().HighScore2};
    const auto keys = Keys();
    ASSERT_TRUE(W().FormClose());
    ASSERT_TRUE(platform_.messages.empty()) << platform_.messages.front();
    NewWindow();
    EXPECT_EQ((std::array<std::int32_t, 2>{W().HighScore, W().HighScore2}), scores);
    EXPECT_EQ(Keys(), keys);
  }

  static constexpr std::uint16_t kEscapeKey = 27;

  SoakPlatform platform_;
  DigitDice digits_{20240611};
  ReplayRecorder recorder_{digits_, kGameVersion};
  std::mt19937 player_{1};
  std::optional<TFrm_Main> window_;
  Totals totals_;
};

TEST_F(SoakTest, ThousandsOfGamesKeepTheFieldTheScoresAndTheSettingsSound) {
  NewWindow();
  const int games = GamesToPlay();
  for (int game = 0; game < games; ++game) {
    SCOPED_TRACE("game " + std::to_string(game));
    PlayOneGame(game);
    if (HasFatalFailure()) {
      return;
    }
    VerifyReplays();
    if (HasFatalFailure()) {
      return;
    }
    SaveAndReadBack();
    if (HasFatalFailure()) {
      return;
    }
  }
  EXPECT_EQ(totals_.games, games);
  EXPECT_EQ(totals_.replaysVerified, games);
  EXPECT_GT(totals_.keyConfigurations, 0);
  EXPECT_GT(totals_.closedInThePause, 0);
  std::printf(
      "%d games (%d of ten minutes, %d of them to the deadline), %ld ticks, %d key "
      "configurations, %d closes in the game-over pause, %d pictures handed over, %d "
      "replays verified\n",
      totals_.games, totals_.tenMinuteGames, totals_.endedByDeadline, totals_.ticks,
      totals_.keyConfigurations, totals_.closedInThePause, platform_.handOvers,
      totals_.replaysVerified);
}

}  // namespace
}  // namespace veldran::test
