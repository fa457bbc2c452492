// What the window sounds: which effects for which events, in which order, on
// the title and key screens and in games played key by key; M's mute and when
// it acts; the [Sound] entries; a replay heard as its game was; and a game
// that plays the same with the sound on, muted or absent.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "digit_dice.h"
#include "field_fingerprint.h"
#include "replay.h"
#include "replay_recorder.h"
#include "replay_viewer.h"
#include "shell_fixture.h"
#include "sound_seam.h"

namespace veldran::test {
namespace {

using Mode = TScreenMode;
using Heard = std::vector<std::string>;

constexpr std::uint16_t kA = 65, kD = 68, kJ = 74, kM = 77, kQ = 81, kS = 83, kW = 87;
constexpr std::uint16_t kSpace = 32, kEscape = 27;

// Each effect by its clip's name ("move", "erase-2"), and the silences.
class HeardSounds final : public SoundSeam {
 public:
  void Play(Effect effect, int link) override {
    heard.emplace_back(sound::ClipName(sound::ClipIndex(effect, link)));
  }
  void Silence() override { heard.emplace_back("silence"); }
  void SetVolume(int percent) override { volume = percent; }
  bool StartsMuted() const override { return startsMuted; }

  // What was heard since the last call.
  Heard Take() { return std::exchange(heard, {}); }

  Heard heard;
  int volume = -1;
  bool startsMuted = false;
};

class SoundTest : public ShellTest {
 protected:
  SoundTest() : ShellTest(sounds) {}

  // A press and release of a key, as the platform hands them over.
  void Key(std::uint16_t key) {
    form.KeyPressed(key, false);
    form.KeyReleased();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      form.Tick();
    }
  }
  // An endless game whose first piece, dealt as given (bottom first), has
  // just entered column 3; what was heard on the way is dropped.
  void StartWith(std::initializer_list<int> piece) {
    random.Deal(piece);
    Create();
    Key(kJ);
    Key(kJ);
    Ticks(11);
    ASSERT_TRUE(form.PzlField.FBlockActive);
    sounds.Take();
  }

  HeardSounds sounds;
};

// ---------------------------------------------------------------------------
// The title, about and key screens: a confirm for every change of screen, a
// cursor move for the mode cursor and each key the capture takes.

struct ScreenCase {
  const char* name;
  Mode mode;
  int subState;
  std::uint16_t key;
  Heard heard;
};
void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.name;
}

class ScreenSoundTest : public SoundTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenSoundTest, SoundsWhatTheKeyDidOnTheScreen) {
  const ScreenCase& c = GetParam();
  Create();
  form.FMode = c.mode;
  form.SubState = c.subState;
  sounds.Take();
  Key(c.key);
  EXPECT_EQ(sounds.Take(), c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, ScreenSoundTest,
    ::testing::Values(ScreenCase{"Page0Rotate", Mode::smTitle, 0, kJ, {"confirm"}},
                      ScreenCase{"Page0LeftOpensAbout", Mode::smTitle, 0, kA, {"confirm"}},
                      ScreenCase{"Page0DownOpensKeys", Mode::smTitle, 0, kS, {"confirm"}},
                      ScreenCase{"Page0Right", Mode::smTitle, 0, kD, {}},
                      ScreenCase{"Page0Drop", Mode::smTitle, 0, kW, {}},
                      ScreenCase{"Page0OtherKey", Mode::smTitle, 0, kSpace, {}},
                      ScreenCase{"Page1DownMovesTheCursor", Mode::smTitle, 1, kS, {"cursor-move"}},
                      ScreenCase{"Page1Left", Mode::smTitle, 1, kA, {}},
                      ScreenCase{"Page1RotateStartsTheGame", Mode::smTitle, 1, kJ, {"confirm"}},
                      ScreenCase{"AboutRotate", Mode::smAbout, 0, kJ, {"confirm"}},
                      ScreenCase{"AboutDown", Mode::smAbout, 0, kS, {}},
                      ScreenCase{"KeyTaken", Mode::smKeyConfig, 0, kQ, {"cursor-move"}},
                      ScreenCase{"KeyRefusedAsTaken", Mode::smKeyConfig, 1, kA, {}},
                      ScreenCase{"FifthKeyTaken", Mode::smKeyConfig, 4, kQ, {"confirm"}},
                      ScreenCase{"KeysLeftWithEscape", Mode::smKeyConfig, 2, kEscape, {"confirm"}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// ---------------------------------------------------------------------------
// Games. The board: a chain of two links waits for a piece of 4, 4, 1 in
// column 2: its bottom 4 ends the row 1 2 4, and when that goes, its middle
// 4 falls between a 1 and a 2 (rows counted from the bottom of 17).
//
//     col: 0 1 2 3
//   row 15 . 1 . .
//   row 16 1 2 . 2

class GameSoundTest : public SoundTest {
 protected:
  void StartOnTwoLinks() {
    StartWith({4, 4, 1});
    TPzlField& f = form.PzlField;
    f.SetNum(0, 16, 1);
    f.SetNum(1, 16, 2);
    f.SetNum(3, 16, 2);
    f.SetNum(1, 15, 1);
  }
};

TEST_F(GameSoundTest, MovesAndTurnsAreHeardOnlyWhenThePieceDoesThem) {
  StartWith({1, 2, 3});
  Key(kA);
  EXPECT_EQ(sounds.Take(), Heard{"move"});
  Key(kJ);
  EXPECT_EQ(sounds.Take(), Heard{"rotate"});
  form.PzlField.FBlock.FCol = 0;
  Key(kA);  // the wall
  Key(kS);  // a soft drop that only falls
  Ticks(5);
  EXPECT_EQ(sounds.Take(), Heard{});
  // Held, the key moves the piece on the fifth tick and every tick after.
  form.KeyPressed(kD, false);
  Ticks(6);
  form.KeyReleased();
  EXPECT_EQ(sounds.Take(), Heard(3, "move"));
}

TEST_F(GameSoundTest, AHardDropThudsAndEachLinkOfItsChainRingsAStepHigher) {
  StartOnTwoLinks();
  Key(kA);
  Key(kW);
  EXPECT_EQ(sounds.Take(), (Heard{"move", "hard-landing", "erase-1"}));
  Ticks(11);
  EXPECT_EQ(sounds.Take(), Heard{"erase-2"});
  Ticks(22);  // the last link, which finds nothing, and the next piece
  EXPECT_EQ(sounds.Take(), Heard{});
  EXPECT_TRUE(form.PzlField.FBlockActive);
}

TEST_F(GameSoundTest, APieceThatLandsByItsOwnFallKnocksSoftly) {
  StartOnTwoLinks();
  form.PzlField.FBlock.FCol = 2;
  Ticks(17 * 11);  // sixteen rows down, then the landing
  EXPECT_EQ(sounds.Take(), (Heard{"soft-landing", "erase-1"}));
  Ticks(11);
  EXPECT_EQ(sounds.Take(), Heard{"erase-2"});
}

TEST_F(GameSoundTest, ASoftDropLandsSoftly) {
  StartOnTwoLinks();
  form.PzlField.FBlock.FCol = 2;
  form.KeyPressed(kS, false);  // held: a row every tick
  Ticks(16);
  form.KeyReleased();
  EXPECT_EQ(sounds.Take(), (Heard{"soft-landing", "erase-1"}));
}

// The game's worked example: a set of three 7s forms at the chain's second
// link, and its 50th block makes the game faster.
TEST_F(GameSoundTest, ThreeSevensSoundTheirOwnAndTheSpeedUpIsHeard) {
  StartWith({3, 1, 7});
  TPzlField& f = form.PzlField;
  const int column1[] = {1, 2, 5, 5};
  const int column2[] = {5, 2, 5, 5};
  for (int i = 0; i < 4; ++i) {
    f.SetNum(1, 13 + i, static_cast<std::uint8_t>(column1[i]));
    f.SetNum(2, 13 + i, static_cast<std::uint8_t>(column2[i]));
  }
  f.SetNum(3, 15, 7);
  f.SetNum(3, 16, 7);
  f.FBlockCount = 41;  // the first link's six blocks make 47, the three 7s 50
  Key(kW);
  EXPECT_EQ(sounds.Take(), (Heard{"hard-landing", "erase-1"}));
  Ticks(11);
  EXPECT_EQ(sounds.Take(), (Heard{"sevens", "speed-up"}));
  EXPECT_EQ(f.FWait, kStartWait - 1);
}

class GameEndSoundTest : public GameSoundTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GameEndSoundTest, TheEndIsHeardOnceAndAFanfareWhenItBeatsTheHighScore) {
  const bool beaten = GetParam();
  StartWith({1, 1, 1});
  form.PzlField.SetNum(0, 0, 1);  // the next closing step finds the limit zone taken
  form.PzlField.FScore = form.HighScore + (beaten ? 1 : 0);  // equal is not beaten
  Key(kW);
  sounds.Take();
  Ticks(11);
  ASSERT_TRUE(form.PzlField.FGameOver);
  EXPECT_EQ(sounds.Take(), Heard{beaten ? "high-score" : "game-over"});
  Ticks(kGameOverTicks + 1);
  EXPECT_EQ(form.FMode, Mode::smTitle);
  EXPECT_EQ(sounds.Take(), Heard{}) << "nothing for the return to the title";
}

INSTANTIATE_TEST_SUITE_P(HighScore, GameEndSoundTest, ::testing::Values(false, true),
                         [](const auto& instance) {
                           return instance.param ? "Beaten" : "NotBeaten";
                         });

// ---------------------------------------------------------------------------
// M.

TEST_F(SoundTest, MMutesAndUnmutesOnEveryScreenAndDuringThePause) {
  Create();
  Key(kM);
  Key(kJ);
  Key(kS);
  EXPECT_EQ(sounds.Take(), Heard{"silence"});
  Key(kM);  // a click says the sound is back
  Key(kS);
  EXPECT_EQ(sounds.Take(), (Heard{"cursor-move", "cursor-move"}));
  Key(kJ);
  Ticks(11);
  Key(kEscape);
  ASSERT_TRUE(form.Paused);
  Key(kM);
  Key(kEscape);
  Key(kA);
  EXPECT_EQ(sounds.Take(), (Heard{"confirm", "silence"}));
  EXPECT_EQ(form.PzlField.FBlock.FCol, 2) << "M changed nothing else";
  EXPECT_TRUE(form.Sound.Muted);
}

TEST_F(SoundTest, MIsAnActionsWhenItIsTheKeyOfOneAndTheCaptureTakesIt) {
  Create();
  form.KeyRotate = kM;
  Key(kM);
  EXPECT_EQ(form.SubState, 1) << "M turned the title's page";
  EXPECT_FALSE(form.Sound.Muted);
  EXPECT_EQ(sounds.Take(), Heard{"confirm"});

  form.KeyRotate = kJ;
  form.FMode = Mode::smKeyConfig;
  form.SubState = 0;
  Key(kM);
  EXPECT_EQ(form.KeyLeft, kM);
  EXPECT_FALSE(form.Sound.Muted);
  EXPECT_EQ(sounds.Take(), Heard{"cursor-move"});
}

TEST_F(SoundTest, AKeyboardRepeatOfMDoesNotSwitchAgain) {
  Create();
  form.KeyPressed(kM, false);
  form.KeyPressed(kM, true);
  form.KeyPressed(kM, true);
  EXPECT_TRUE(form.Sound.Muted);
}

// ---------------------------------------------------------------------------
// The [Sound] entries.

struct SettingsCase {
  const char* name;
  const char* file;
  bool startsMuted;  // --mute
  bool muted;
  int volume;
  const char* remark;  // part of the one remark, or "" for none
};
void PrintTo(const SettingsCase& c, std::ostream* out) {
  *out << c.name;
}

class SoundSettingsTest : public SoundTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SoundSettingsTest, ReadsMuteAndVolumeAndLeavesTheFileAsItWas) {
  const SettingsCase& c = GetParam();
  platform.settings = std::string(
                          "[Game]\nHighScore=100\nHighScore2=50\n[KeyN]\nLeft=65\n"
                          "Down=83\nRight=68\nRotate=74\nDown2=87\n") +
                      c.file;
  const std::string before = *platform.settings;
  sounds.startsMuted = c.startsMuted;
  Create();
  EXPECT_EQ(form.Sound.Muted, c.muted);
  EXPECT_EQ(form.Sound.Volume, c.volume);
  EXPECT_EQ(sounds.volume, c.volume);
  if (*c.remark == '\0') {
    EXPECT_TRUE(platform.remarks.empty());
  } else {
    ASSERT_EQ(platform.remarks.size(), 1u);
    EXPECT_NE(platform.remarks[0].find(c.remark), std::string::npos) << platform.remarks[0];
  }
  EXPECT_TRUE(platform.messages.empty());
  Key(kJ);
  EXPECT_EQ(sounds.Take(), (c.muted || c.volume == 0 ? Heard{} : Heard{"confirm"}));
  form.FormClose();
  EXPECT_EQ(*platform.settings, before) << "nothing of [Sound] written without M";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SoundSettingsTest,
    ::testing::Values(
        SettingsCase{"None", "", false, false, 100, ""},
        SettingsCase{"Muted", "[Sound]\nMute=1\n", false, true, 100, ""},
        SettingsCase{"Unmuted", "[Sound]\nMute=0\nVolume=35\n", false, false, 35, ""},
        SettingsCase{"MutedForThisRun", "[Sound]\nMute=0\n", true, true, 100, ""},
        SettingsCase{"Silent", "[Sound]\nVolume=0\n", false, false, 0, ""},
        SettingsCase{"Loudest", "[Sound]\nVolume=100\n", false, false, 100, ""},
        SettingsCase{"MuteNotASwitch", "[Sound]\nMute=yes\n", false, false, 100,
                     "the entry Mute in [Sound] reads \"yes\", which is not 0 or 1"},
        SettingsCase{"VolumeTooHigh", "[Sound]\nVolume=101\n", false, false, 100,
                     "Volume in [Sound] reads \"101\", which is not a whole number from 0 to "
                     "100; the game plays at full volume"},
        SettingsCase{"VolumeNegative", "[sound]\nvolume=-5\n", false, false, 100, "reads \"-5\""},
        SettingsCase{"VolumeNoNumber", "[Sound]\nVolume=loud\n", false, false, 100,
                     "reads \"loud\""}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(SoundTest, TheCloseWritesTheMuteOnlyWhenMSwitchedIt) {
  platform.settings = "[Sound]\nVolume=70\n; mine\n";
  Create();
  Key(kM);
  form.FormClose();
  EXPECT_EQ(*platform.settings,
            "[Sound]\nVolume=70\nMute=1\n; mine\n[Game]\nHighScore=100\nHighScore2=50\n"
            "[KeyN]\nLeft=65\nDown=83\nRight=68\nRotate=74\nDown2=87\n");

  // Switched back: the choice is written too, where it stands.
  TFrm_Main again({platform, sounds}, clock, random);
  again.FormCreate();
  EXPECT_TRUE(again.Sound.Muted);
  again.KeyPressed(kM, false);
  again.KeyPressed(kM, false);
  again.KeyPressed(kM, false);
  again.FormClose();
  EXPECT_NE(platform.settings->find("Volume=70\nMute=0\n"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The sound changes nothing of the game: the same keys make the same game
// with the sound on, muted or absent, and a replay of it sounds as it did.

struct PlayedGame {
  std::uint32_t field;
  int handOvers;
  std::vector<Replay> replays;
};

PlayedGame PlayGame(SoundSeam* seam, bool muted) {
  FakePlatform platform;
  ManualClock clock;
  DigitDice dice(4711);
  ReplayRecorder recorder(dice, kGameVersion);
  NullSound none;
  TFrm_Main form({platform, seam != nullptr ? *seam : none}, clock, dice,
                 WindowRole::PlayAndRecord(recorder));
  form.FormCreate();
  const auto key = [&](std::uint16_t k) {
    form.KeyPressed(k, false);
    form.KeyReleased();
  };
  if (muted) {
    key(kM);
  }
  key(kJ);
  key(kJ);
  // Left alone but for a few keys, every piece ends in the middle column:
  // the stack rises to the limit zone within a few dozen pieces.
  const std::uint16_t keys[] = {kA, kD, kJ, kD, kA, kW, kS};
  for (int tick = 0; platform.replays.empty() && tick < 100000; ++tick) {
    if (tick % 37 == 0) {
      key(keys[static_cast<std::size_t>(tick / 37) % std::size(keys)]);
    }
    clock.AddSeconds(0.05);
    form.Tick();
  }
  return {FieldFingerprint(form.PzlField), platform.handOvers, platform.replays};
}

TEST(SoundOfAGameTest, TheSameKeysMakeTheSameGameWithTheSoundOnMutedOrAbsent) {
  HeardSounds on;
  HeardSounds muted;
  PlayedGame withSound = PlayGame(&on, false);
  const PlayedGame whileMuted = PlayGame(&muted, true);
  const PlayedGame without = PlayGame(nullptr, false);
  ASSERT_EQ(withSound.replays.size(), 1u);
  EXPECT_TRUE(withSound.replays[0].result.finished);
  EXPECT_EQ(withSound.field, without.field);
  EXPECT_EQ(whileMuted.field, without.field);
  EXPECT_EQ(withSound.handOvers, without.handOvers);
  EXPECT_EQ(whileMuted.handOvers, without.handOvers);
  EXPECT_EQ(muted.heard, Heard{"silence"});
  const Heard& heard = on.heard;
  for (const char* effect : {"confirm", "move", "rotate", "soft-landing", "hard-landing"}) {
    EXPECT_NE(std::find(heard.begin(), heard.end(), effect), heard.end()) << effect;
  }
  EXPECT_TRUE(heard.back() == "game-over" || heard.back() == "high-score") << heard.back();
}

TEST(SoundOfAGameTest, AReplayWatchedSoundsAsItsGameDid) {
  HeardSounds live;
  const PlayedGame game = PlayGame(&live, false);
  ASSERT_EQ(game.replays.size(), 1u);
  // The viewer starts on the mode page: the title's first confirm is not in it.
  Heard expected(live.heard.begin() + 1, live.heard.end());

  FakePlatform platform;
  HeardSounds watched;
  ReplayViewer viewer({platform, watched}, game.replays[0]);
  viewer.Create();
  while (!viewer.WantsToQuit()) {
    viewer.Tick();
  }
  EXPECT_EQ(watched.heard, expected);

  // M mutes the replay too.
  FakePlatform quiet;
  HeardSounds nothing;
  ReplayViewer muted({quiet, nothing}, game.replays[0]);
  muted.Create();
  muted.KeyPressed(kM, false);
  while (!muted.WantsToQuit()) {
    muted.Tick();
  }
  EXPECT_EQ(nothing.Take(), (Heard{"confirm", "silence"}));
}

}  // namespace
}  // namespace veldran::test
