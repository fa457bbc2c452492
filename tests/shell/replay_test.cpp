// Replays of the window: games recorded through the window's own seam and
// played back to the same end, the deadline caught in the event that saw it,
// and the replays kept in the repository, which must go on reproducing their
// results.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "digit_dice.h"
#include "field_fingerprint.h"
#include "replay.h"
#include "replay_driver.h"
#include "replay_recorder.h"
#include "replay_viewer.h"
#include "scripted_games.h"
#include "shell_fixture.h"
#include "source_files.h"

namespace veldran::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kEscape = 27;

// A player who does everything: keys pressed and let go at random, drops,
// rotations, pad presses, pauses, focus losses and keys of no action, with
// the clock moving 50 ms a tick and on through pauses.
class RestlessPlayer {
 public:
  RestlessPlayer(TFrm_Main& form, ManualClock& clock, std::uint64_t seed)
      : form_(form), clock_(clock), chance_(seed) {}

  void Start(ReplayMode mode) {
    Tap(kDefaultKeyRotate);
    if (mode == ReplayMode::TenMinutes) {
      Tap(kDefaultKeyDown);
    }
    form_.KeyPressed(kDefaultKeyRotate, false);
    ASSERT_TRUE(IsPlayMode(form_.FMode));
  }

  void Act() {
    const int r = Below(100);
    if (form_.Paused) {
      clock_.AddSeconds(Below(50));
      if (r < 60) {
        form_.KeyPressed(kEscape, false);
      } else if (r < 80) {
        form_.PadPressed(PadInput::Start);
      } else {
        form_.Tick();  // a tick that comes anyway does nothing
      }
      return;
    }
    static constexpr std::uint16_t kKeys[] = {kDefaultKeyLeft, kDefaultKeyDown, kDefaultKeyRight,
                                              kDefaultKeyRotate, kDefaultKeyDown2};
    if (r < 55) {
      clock_.AddSeconds(0.05);
      form_.Tick();
      if (afterTick) {
        afterTick();
      }
    } else if (r < 70) {
      form_.KeyReleased(kKeys[Below(5)]);  // one key at a time, any key lets go
    } else if (r < 88) {
      form_.KeyPressed(kKeys[Below(5)], Below(4) == 0);
    } else if (r < 93) {
      const auto input = static_cast<PadInput>(Below(7));
      form_.PadPressed(input);
      if (Below(2) == 0) {
        form_.PadReleased(input);
      }
    } else if (r < 95) {
      form_.KeyPressed('Z', false);
    } else if (r < 97) {
      form_.FocusLost();
    } else {
      form_.KeyPressed(kEscape, false);
    }
  }

  void Tap(std::uint16_t key) {
    form_.KeyPressed(key, false);
    form_.KeyReleased(key);
  }

  // Called after each tick of the running game (not those of a pause).
  std::function<void()> afterTick;

 private:
  int Below(int n) { return static_cast<int>(chance_.Next() % static_cast<std::uint64_t>(n)); }

  TFrm_Main& form_;
  ManualClock& clock_;
  DigitDice chance_;
};

class RecordedGameTest : public ::testing::Test {
 protected:
  FakePlatform platform;
  ManualClock clock;
  DigitDice dice{0};
  ReplayRecorder recorder{dice, kGameVersion};
  TFrm_Main form{platform, clock, dice, WindowRole::PlayAndRecord(recorder)};
};

// Record, write, read and play back: the same result and the same field, for
// random seeds and random players, in both modes, to the end or closed early.
TEST_F(RecordedGameTest, RoundTripsReproduceTheGameTickForTick) {
  struct Case {
    std::uint64_t seed;
    ReplayMode mode;
    int closeAfterActs;  // 0: played to its end
    ReplayControls controls = {};
  };
  const Case cases[] = {
      {1, ReplayMode::Endless, 0},
      {2, ReplayMode::TenMinutes, 0},
      {3, ReplayMode::Endless, 0},
      {4, ReplayMode::TenMinutes, 0},
      {5, ReplayMode::Endless, 150},
      {6, ReplayMode::TenMinutes, 400},
      {0xFFFFFFFFFFFFFFFF, ReplayMode::Endless, 0},
      // Played with other controls, several keys at once among them.
      {8, ReplayMode::Endless, 0, {0, 0, true}},
      {9, ReplayMode::TenMinutes, 0, {7, 3, true}},
      {10, ReplayMode::Endless, 0, {2, 4, false}},
  };
  int unfinished = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    // Each game in a window of its own, as after a new start.
    TFrm_Main window(platform, clock, dice, WindowRole::PlayAndRecord(recorder));
    window.FormCreate();
    window.Controls = c.controls;
    dice.Reseed(c.seed * 0x9E3779B97F4A7C15u);
    RestlessPlayer player(window, clock, c.seed);
    player.Start(c.mode);
    platform.replays.clear();
    for (int acts = 0; platform.replays.empty(); ++acts) {
      ASSERT_LT(acts, 200000) << "the game does not end";
      if (c.closeAfterActs != 0 && acts == c.closeAfterActs) {
        window.FormClose();
        break;
      }
      player.Act();
    }
    ASSERT_EQ(platform.replays.size(), 1u);
    const Replay& replay = platform.replays.front();
    EXPECT_EQ(replay.result.finished, window.PzlField.FGameOver);
    unfinished += replay.result.finished ? 0 : 1;
    EXPECT_EQ(replay.result.score, window.PzlField.FScore);
    const std::uint32_t field = FieldFingerprint(window.PzlField);

    const Replay read = DecodeReplay(EncodeReplay(replay));
    ASSERT_EQ(read, replay);
    const ReplayVerdict verdict = VerifyReplay(read);
    EXPECT_EQ(verdict.desyncTick, std::nullopt);
    EXPECT_EQ(verdict.reproduced, replay.result);
    EXPECT_EQ(verdict.field, field);
    EXPECT_EQ(read.start.controls, c.controls);
    if (c.controls != ReplayControls{}) {
      // Played back with the game's own controls, the game goes elsewhere.
      Replay own = read;
      own.start.controls = {};
      EXPECT_NE(VerifyReplay(own).desyncTick, std::nullopt);
    }
  }
  EXPECT_EQ(unfinished, 2) << "both closes came before the game's end";
}

// The deadline passes between two ticks and a drop is the first to see it:
// the drop ends the game, and the replay ends it at the same drop.
TEST_F(RecordedGameTest, TheDeadlineIsCaughtInTheEventThatSawItPass) {
  form.FormCreate();
  RestlessPlayer player(form, clock, 7);
  player.Start(ReplayMode::TenMinutes);
  player.Tap(kDefaultKeyRotate);  // let the start's key go
  for (int tick = 0; tick < 40; ++tick) {
    clock.AddSeconds(0.05);
    form.Tick();
  }
  clock.AddSeconds(600);
  form.KeyPressed(kDefaultKeyDown2, false);
  ASSERT_TRUE(form.PzlField.FGameOver) << "the drop saw the deadline";
  form.Tick();
  ASSERT_EQ(platform.replays.size(), 1u);
  const Replay& replay = platform.replays.front();
  const auto deadline =
      std::find_if(replay.records.begin(), replay.records.end(),
                   [](const ReplayRecord& r) { return r.input == ReplayInput::Deadline; });
  ASSERT_NE(deadline, replay.records.end());
  ASSERT_NE(std::next(deadline), replay.records.end());
  EXPECT_EQ(std::next(deadline)->input, ReplayInput::Down2) << "noted before the drop";
  const ReplayVerdict verdict = VerifyReplay(replay);
  EXPECT_EQ(verdict.desyncTick, std::nullopt);
  EXPECT_EQ(verdict.reproduced, replay.result);
}

// Dice that count their draws: three to a piece dealt.
class CountedDice final : public RandomSource {
 public:
  explicit CountedDice(RandomSource& dice) : dice_(dice) {}
  std::uint8_t DrawDigitIndex() override {
    ++draws;
    return dice_.DrawDigitIndex();
  }
  void GiveBack(int back) override {
    draws -= back;
    dice_.GiveBack(back);
  }
  int draws = 0;

 private:
  RandomSource& dice_;
};

// Random games with the play information shown: at every entry the piece
// that enters is the one shown as next until then, and the pieces are the
// dice's in the order they always dealt them.
TEST_F(RecordedGameTest, TheNextPieceShownIsThePieceThatEnters) {
  // A game of the restless player may end after a few pieces (one does in
  // the clang build): the entries are counted over all three.
  int entries = 0;
  for (const std::uint64_t seed : {21u, 22u, 23u}) {
    SCOPED_TRACE(seed);
    DigitDice digits(seed);
    CountedDice counted(digits);
    TFrm_Main game(platform, clock, counted, WindowRole::Play());
    game.FormCreate();
    game.PlayInfo = true;
    DigitDice alone(seed);  // the same dice, a piece at a time
    RestlessPlayer player(game, clock, seed);
    player.Start(seed % 2 == 0 ? ReplayMode::TenMinutes : ReplayMode::Endless);
    ASSERT_TRUE(game.PzlField.FNextDealt) << "the game starts with its next piece";
    ASSERT_EQ(game.PzlField.FNext.FNums, TBlock(kSpawnCol, alone).FNums);
    auto shown = game.PzlField.FNext.FNums;
    int dealt = counted.draws / kPieceDigits;
    for (int acts = 0; !game.PzlField.FGameOver; ++acts) {
      ASSERT_LT(acts, 200000);
      player.Act();
      const int now = counted.draws / kPieceDigits;
      ASSERT_LE(now - dealt, 1) << "two pieces entered in one event";
      if (now == dealt) {
        continue;
      }
      dealt = now;
      ++entries;
      // Nothing rotates in the tick a piece enters; it may have landed.
      if (game.PzlField.FBlockActive) {
        EXPECT_EQ(game.PzlField.FBlock.FNums, shown) << "entry " << entries;
      }
      ASSERT_TRUE(game.PzlField.FNextDealt);
      EXPECT_EQ(game.PzlField.FNext.FNums, TBlock(kSpawnCol, alone).FNums) << "entry " << entries;
      shown = game.PzlField.FNext.FNums;
    }
  }
  EXPECT_GT(entries, 30);
}

// A game whose last tick is a hundredth ends with the check recorded after
// that tick, which the playback still makes.
TEST_F(RecordedGameTest, AGameEndingOnACheckTickVerifies) {
  form.FormCreate();
  RestlessPlayer player(form, clock, 7);
  player.Start(ReplayMode::TenMinutes);
  player.Tap(kDefaultKeyRotate);
  for (std::uint32_t tick = 1; tick < 2 * kReplayCheckEvery; ++tick) {
    clock.AddSeconds(0.05);
    form.Tick();
  }
  clock.AddSeconds(600);
  form.Tick();
  ASSERT_EQ(platform.replays.size(), 1u);
  const Replay& replay = platform.replays.front();
  ASSERT_EQ(replay.result.ticks, 2 * kReplayCheckEvery);
  ASSERT_EQ(replay.records.back().input, ReplayInput::Check);
  const ReplayVerdict verdict = VerifyReplay(replay);
  EXPECT_EQ(verdict.desyncTick, std::nullopt);
  EXPECT_EQ(verdict.reproduced, replay.result);
}

// A replay whose field is changed on the way is caught at the first check
// after the change, not only at its end.
TEST_F(RecordedGameTest, AGameThatGoesAnotherWayIsCaughtAtItsFirstCheck) {
  form.FormCreate();
  RestlessPlayer player(form, clock, 11);
  player.Start(ReplayMode::Endless);
  for (int acts = 0; platform.replays.empty(); ++acts) {
    ASSERT_LT(acts, 200000);
    player.Act();
  }
  Replay replay = platform.replays.front();
  ASSERT_GT(replay.result.ticks, 250u);
  // Another seed deals other pieces from the first on.
  replay.seed ^= 1;
  const ReplayVerdict verdict = VerifyReplay(replay);
  ASSERT_TRUE(verdict.desyncTick.has_value());
  EXPECT_EQ(*verdict.desyncTick, kReplayCheckEvery);
}

// The picture in 64 bits, with the replay's mark and its position line left
// out: all a watched frame may show that the played one did not.
std::uint64_t WithoutMark(const Bitmap& shown) {
  std::uint64_t hash = 0;
  for (int y = 0; y < shown.Height(); ++y) {
    const bool markRow = (y >= 40 && y < 40 + 13) || (y >= 230 && y < 245 + 13);
    const std::string_view row(
        reinterpret_cast<const char*>(shown.Pixels() + PixelIndex(0, y, shown.Width())),
        sizeof(Rgb) * static_cast<std::size_t>(markRow ? 232 : shown.Width()));
    hash = hash * 31 + std::hash<std::string_view>{}(row);
  }
  return hash;
}

// A game watched at 1x shows, after each tick, the very picture the game
// showed after that tick when it was played, the inputs between the ticks
// and the pauses included, each frame handed over once; the viewer ends on
// its own after the game-over pause, and the game is never left for the
// title.
TEST_F(RecordedGameTest, AWatchedGameShowsEachTickAsItWasPlayed) {
  // With the game's own controls, and with others it was played with.
  for (const ReplayControls controls : {ReplayControls{}, ReplayControls{1, 0, true}}) {
    SCOPED_TRACE(controls.keyRollover ? "other controls" : "the game's own");
    platform.replays.clear();
    form.FormCreate();
    form.Controls = controls;
    RestlessPlayer player(form, clock, 5);
    std::vector<std::uint64_t> played;
    player.afterTick = [&] {
      if (!form.Paused) {
        played.push_back(WithoutMark(platform.shown));
      }
    };
    player.Start(ReplayMode::TenMinutes);
    for (int acts = 0; platform.replays.empty(); ++acts) {
      ASSERT_LT(acts, 200000);
      player.Act();
    }
    const Replay& replay = platform.replays.front();
    ASSERT_EQ(replay.start.controls, controls);
    ASSERT_EQ(played.size(), replay.result.ticks);

    FakePlatform screen;
    ReplayViewer viewer(screen, replay);
    viewer.Create();
    for (std::size_t tick = 0; tick < played.size(); ++tick) {
      const int handOvers = screen.handOvers;
      viewer.Tick();
      ASSERT_EQ(screen.handOvers, handOvers + 1);
      ASSERT_EQ(WithoutMark(screen.shown), played[tick]) << "tick " << tick + 1;
    }
    int frames = 0;
    while (!viewer.WantsToQuit()) {
      ASSERT_LT(++frames, 100);
      viewer.Tick();
      ASSERT_TRUE(IsPlayMode(viewer.Window().FMode));
    }
    EXPECT_EQ(frames, 1 + kGameOverTicks + 1) << "the end found, the pause, the close";
    EXPECT_EQ(WithoutMark(screen.shown), played.back());
    EXPECT_TRUE(viewer.Close());
    EXPECT_TRUE(screen.remarks.empty());
  }
}

// The picture in 64 bits, all of it.
std::uint64_t Whole(const Bitmap& shown) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(shown.Pixels()),
                       sizeof(Rgb) * static_cast<std::size_t>(shown.Width() * shown.Height())));
}

// Seeks on and back (Page Down and Up, Home, and to random ticks) and steps
// from piece to piece while paused: after each, the picture is the very one
// the same tick showed when the game was watched straight through, for
// random games of both modes.
TEST_F(RecordedGameTest, ASeekOrAStepShowsThePictureOfThatTickPlayedThrough) {
  // Games of the restless player (pauses, focus losses and all) and longer
  // steady ones.
  std::vector<Replay> games;
  for (const std::uint64_t seed : {21u, 22u}) {
    TFrm_Main played(platform, clock, dice, WindowRole::PlayAndRecord(recorder));
    played.FormCreate();
    dice.Reseed(seed * 77);
    RestlessPlayer player(played, clock, seed);
    player.Start(seed % 2 == 0 ? ReplayMode::Endless : ReplayMode::TenMinutes);
    platform.replays.clear();
    for (int acts = 0; platform.replays.empty(); ++acts) {
      ASSERT_LT(acts, 200000);
      player.Act();
    }
    games.push_back(platform.replays.front());
  }
  games.push_back(PlaySteadyGame(ReplayMode::TenMinutes, 31, 900));
  games.push_back(PlaySteadyGame(ReplayMode::Endless, 32, 0, true));
  for (const Replay& replay : games) {
    const std::uint64_t seed = replay.seed;
    SCOPED_TRACE(replay.result.ticks);
    ASSERT_GT(replay.result.ticks, 100u);

    FakePlatform straightScreen;
    ReplayViewer straight(straightScreen, replay);
    straight.Create();
    std::vector<std::uint64_t> pictures = {Whole(straightScreen.shown)};
    while (straight.Ticks() < replay.result.ticks) {
      straight.Tick();
      ASSERT_EQ(straight.Ticks(), pictures.size());
      pictures.push_back(Whole(straightScreen.shown));
    }

    FakePlatform screen;
    ReplayViewer viewer(screen, replay);
    viewer.Create();
    constexpr std::uint16_t kPageUp = 33;
    constexpr std::uint16_t kPageDown = 34;
    constexpr std::uint16_t kHome = 36;
    DigitDice chance(seed);
    const auto check = [&](const char* what) {
      ASSERT_LE(viewer.Ticks(), replay.result.ticks) << what;
      ASSERT_EQ(Whole(screen.shown), pictures[viewer.Ticks()]) << what << " to " << viewer.Ticks();
    };
    for (int i = 0; i < 8; ++i) {
      const std::uint32_t before = viewer.Ticks();
      viewer.KeyPressed(kPageDown, false);
      check("page down");
      EXPECT_EQ(viewer.Ticks(), std::min(before + kReplaySeekTicks, replay.result.ticks));
      viewer.SeekTo(static_cast<std::uint32_t>(chance.Next() % replay.result.ticks));
      check("a random tick");
      viewer.KeyPressed(kPageUp, false);
      check("page up");
      viewer.Tick();
      check("a tick after");
    }
    viewer.KeyPressed(kHome, false);
    check("home");
    EXPECT_EQ(viewer.Ticks(), 0u);

    // Step by step through the pieces while paused, then back.
    viewer.KeyPressed(kVkPause, false);
    const std::vector<std::uint32_t>& entries = viewer.PieceEntries();
    ASSERT_GT(entries.size(), 2u);
    screen.shown = Bitmap(1, 1);
    viewer.KeyPressed('.', false);  // nothing but the period's own code steps
    EXPECT_EQ(viewer.Ticks(), 0u);
    for (const std::uint32_t entry : entries) {
      viewer.KeyPressed(190, false);
      ASSERT_EQ(viewer.Ticks(), entry);
      ASSERT_TRUE(viewer.Window().PzlField.FBlockActive);
    }
    for (std::size_t i = entries.size() - 1; i-- > 0;) {
      viewer.KeyPressed(188, false);
      ASSERT_EQ(viewer.Ticks(), entries[i]);
    }
    viewer.KeyPressed(188, false);
    EXPECT_EQ(viewer.Ticks(), 0u);
    viewer.KeyPressed(kVkPause, false);
    viewer.KeyPressed(190, false);
    EXPECT_EQ(viewer.Ticks(), 0u) << "a step only while paused";
    check("after the steps");
  }
}

// A file may claim any number of inputs at one tick: each frame applies a
// bounded number of them and is drawn once, so the window goes on answering.
TEST(ReplayViewerTest, AFloodOfInputsIsWorkedOffAFrameAtATime) {
  Replay replay;
  replay.gameVersion = std::string(kGameVersion);
  for (int i = 0; i < 25'000; ++i) {
    replay.records.push_back({0, ReplayInput::Pause, 0});
    replay.records.push_back({0, ReplayInput::Resume, 0});
  }
  replay.result = {false, 0, 0, 3};
  FakePlatform screen;
  ReplayViewer viewer(screen, replay);
  viewer.Create();
  const auto& field = viewer.Window().PzlField;
  for (int frame = 0; frame < 5; ++frame) {
    const int handOvers = screen.handOvers;
    viewer.Tick();
    EXPECT_EQ(screen.handOvers, handOvers + 1);
    EXPECT_FALSE(field.FBlockActive) << "no tick has run yet in frame " << frame;
  }
  viewer.Tick();
  EXPECT_FALSE(viewer.Window().Paused);
  EXPECT_EQ(VerifyReplay(replay).desyncTick, std::nullopt);
}

// A header that claims more ticks than its game ran: the viewer ends after
// the game-over pause all the same, never goes back to the title, and says
// that the file does not play to its result; Close makes that status 1.
TEST(ReplayViewerTest, AGameThatEndsBeforeItsClaimedTicksEndsTheViewer) {
  std::ifstream in(TestDataPath("replays/endless.vreplay"), std::ios::binary);
  Replay replay = DecodeReplay(std::string{std::istreambuf_iterator<char>(in), {}});
  const std::uint32_t ran = replay.result.ticks;
  replay.result.ticks = kReplayTickLimit;
  FakePlatform screen;
  ReplayViewer viewer(screen, replay);
  viewer.Create();
  for (int faster = 0; faster < 3; ++faster) {
    viewer.KeyPressed(39, false);
  }
  ASSERT_EQ(viewer.Speed(), 8);
  int frames = 0;
  while (!viewer.WantsToQuit()) {
    ASSERT_LT(++frames, 100'000) << "the viewer never ends";
    viewer.Tick();
    ASSERT_NE(viewer.Window().FMode, TScreenMode::smTitle);
  }
  // Eight ticks a frame; the frame that runs the last finds the end too when
  // it has ticks to spare, else the next; then the pause and the close.
  const int playing = static_cast<int>(ran + 7) / 8 + (ran % 8 == 0 ? 1 : 0);
  EXPECT_EQ(frames, playing + kGameOverTicks + 1);
  EXPECT_FALSE(viewer.Close());
  ASSERT_EQ(screen.remarks.size(), 1u);
  EXPECT_EQ(screen.remarks[0].find("desync at tick " + std::to_string(ran)), 0u)
      << screen.remarks[0];
}

// The arrows step the pace through 1x, 2x, 4x and 8x, marked beside REPLAY;
// a ten-minute game at 8x takes an eighth of its frames, and its game-over
// pause keeps its length.
TEST(ReplayViewerTest, TheArrowsStepThePaceAndTheMarkSaysIt) {
  std::ifstream in(TestDataPath("replays/ten-minute.vreplay"), std::ios::binary);
  const Replay replay = DecodeReplay(std::string{std::istreambuf_iterator<char>(in), {}});
  FakePlatform screen;
  RecordingBoxFont font;
  screen.font = &font;
  ReplayViewer viewer(screen, replay);
  viewer.Create();
  constexpr std::uint16_t kLeft = 37;
  constexpr std::uint16_t kRight = 39;
  const struct {
    std::uint16_t key;
    bool repeat;
    int speed;
  } presses[] = {{kRight, false, 2}, {kRight, true, 2},  {kRight, false, 4}, {kLeft, false, 2},
                 {kRight, false, 4}, {kRight, false, 8}, {kRight, false, 8}};
  for (const auto& p : presses) {
    viewer.KeyPressed(p.key, p.repeat);
    EXPECT_EQ(viewer.Speed(), p.speed);
  }
  font.texts.clear();
  viewer.Tick();
  const RecordingBoxFont::Drawn mark{"REPLAY 8x", 10};
  EXPECT_NE(std::find(font.texts.begin(), font.texts.end(), mark), font.texts.end());
  viewer.PadPressed(PadInput::Left);
  EXPECT_EQ(viewer.Speed(), 4);
  viewer.PadPressed(PadInput::Right);
  int frames = 1;
  while (!viewer.WantsToQuit()) {
    ASSERT_LT(++frames, 20'000);
    viewer.Tick();
  }
  // After the first frame's 8 ticks, 8 a frame; the frame of the last tick
  // finds the end too, as it has ticks to spare; then the pause and the close.
  const int ticks = static_cast<int>(replay.result.ticks) - 8;
  ASSERT_NE(ticks % 8, 0);
  EXPECT_EQ(frames, 1 + (ticks + 7) / 8 + kGameOverTicks + 1);
  EXPECT_TRUE(viewer.Close());
}

// A game whose last tick is one the field's fingerprint is recorded after:
// the check comes after the tick that ended the game, and is taken.
TEST(ReferenceReplayTest, AGameThatEndsOnACheckProvesItself) {
  std::vector<std::uint32_t> ends = {100, 1100, 12000};
  DigitDice chance(34);
  for (int i = 0; i < 6; ++i) {
    ends.push_back(static_cast<std::uint32_t>(chance.Next() % 2000) + 1);
  }
  for (const std::uint32_t end : ends) {
    SCOPED_TRACE(end);
    const Replay replay = PlaySteadyGame(ReplayMode::TenMinutes, 20028, end);
    ASSERT_EQ(replay.result.ticks, end);
    ASSERT_TRUE(replay.result.finished);
    if (end % kReplayCheckEvery == 0) {
      ASSERT_EQ(replay.records.back(),
                (ReplayRecord{end, ReplayInput::Check, replay.records.back().check}));
    }
    const Replay read = DecodeReplay(EncodeReplay(replay));
    const ReplayVerdict verdict = VerifyReplay(read);
    EXPECT_EQ(verdict.desyncTick, std::nullopt);
    EXPECT_EQ(verdict.reproduced, replay.result);
  }
}

// The replays kept in the repository, one per mode, the ten-minute one
// played to its deadline, and two ten-minute games cut short on a tick the
// field is checked after, as the game recorded them before it took that
// check on playback. They must go on reproducing their stored results:
// a change to the rules that nobody meant shows here. VELDRAN_UPDATE_REPLAYS=1
// writes them anew, for a change that is meant (raise kReplayRulesVersion).
TEST(ReferenceReplayTest, TheStoredReplaysStillReproduceTheirResults) {
  const fs::path dir = TestDataPath("replays");
  const struct {
    const char* file;
    ReplayMode mode;
    std::uint64_t seed;
    std::uint32_t deadlineAt;
    ReplayResult result;
  } cases[] = {
      {"endless.vreplay", ReplayMode::Endless, 20021, 0, {true, 444, 556, 19905}},
      {"ten-minute.vreplay", ReplayMode::TenMinutes, 20028, 0, {true, 162, 178, 12001}},
      {"ends-on-a-check-100.vreplay", ReplayMode::TenMinutes, 20028, 100, {true, 0, 0, 100}},
      {"ends-on-a-check-1100.vreplay", ReplayMode::TenMinutes, 20028, 1100, {true, 1, 3, 1100}},
  };
  const char* update = std::getenv("VELDRAN_UPDATE_REPLAYS");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path path = dir / c.file;
    if (update != nullptr && std::string(update) == "1") {
      fs::create_directories(dir);
      std::ofstream(path, std::ios::binary)
          << EncodeReplay(PlaySteadyGame(c.mode, c.seed, c.deadlineAt));
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const Replay replay = DecodeReplay(bytes);
    EXPECT_EQ(replay.mode, c.mode);
    EXPECT_EQ(replay.result, c.result);
    const ReplayVerdict verdict = VerifyReplay(replay);
    EXPECT_EQ(verdict.desyncTick, std::nullopt);
    EXPECT_EQ(verdict.reproduced, c.result);
  }
}

}  // namespace
}  // namespace veldran::test
