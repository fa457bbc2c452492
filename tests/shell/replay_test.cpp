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
#include "lowest_column.h"
#include "replay.h"
#include "replay_driver.h"
#include "replay_recorder.h"
#include "replay_viewer.h"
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
      form_.KeyReleased();
    } else if (r < 88) {
      form_.KeyPressed(kKeys[Below(5)], Below(4) == 0);
    } else if (r < 93) {
      form_.PadPressed(static_cast<PadInput>(Below(7)));
      if (Below(2) == 0) {
        form_.PadReleased();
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
    form_.KeyReleased();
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
  };
  const Case cases[] = {
      {1, ReplayMode::Endless, 0},
      {2, ReplayMode::TenMinutes, 0},
      {3, ReplayMode::Endless, 0},
      {4, ReplayMode::TenMinutes, 0},
      {5, ReplayMode::Endless, 150},
      {6, ReplayMode::TenMinutes, 400},
      {0xFFFFFFFFFFFFFFFF, ReplayMode::Endless, 0},
  };
  int unfinished = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    // Each game in a window of its own, as after a new start.
    TFrm_Main window(platform, clock, dice, WindowRole::PlayAndRecord(recorder));
    window.FormCreate();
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

// The picture in 64 bits, with the replay's mark left out: all a watched
// frame may show that the played one did not.
std::uint64_t WithoutMark(const Bitmap& shown) {
  std::uint64_t hash = 0;
  for (int y = 0; y < shown.Height(); ++y) {
    const bool markRow = y >= 40 && y < 40 + 13;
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
  form.FormCreate();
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

// Plays each mode to its end by the same plain strategy as the engine's
// benchmark: each piece steered to the lowest column, never dropped, so a
// ten-minute game runs into its deadline.
Replay PlaySteadyGame(ReplayMode mode, std::uint64_t seed) {
  FakePlatform platform;
  ManualClock clock;
  DigitDice dice(seed);
  ReplayRecorder recorder(dice, kGameVersion);
  TFrm_Main form(platform, clock, dice, WindowRole::PlayAndRecord(recorder));
  form.FormCreate();
  RestlessPlayer starter(form, clock, seed);
  starter.Start(mode);
  form.KeyReleased();
  while (platform.replays.empty()) {
    const TPzlField& f = form.PzlField;
    if (f.FBlockActive && f.FBlock.FRow < 4) {
      const int lowest = LowestColumn(f);
      if (lowest != f.FBlock.FCol) {
        const std::uint16_t key = lowest < f.FBlock.FCol ? kDefaultKeyLeft : kDefaultKeyRight;
        form.KeyPressed(key, false);
        form.KeyReleased();
      }
    }
    clock.AddSeconds(0.05);
    form.Tick();
  }
  return platform.replays.front();
}

// The replays kept in the repository, one per mode, the ten-minute one
// played to its deadline. They must go on reproducing their stored results:
// a change to the rules that nobody meant shows here. VELDRAN_UPDATE_REPLAYS=1
// writes them anew, for a change that is meant (raise kReplayRulesVersion).
TEST(ReferenceReplayTest, TheStoredReplaysStillReproduceTheirResults) {
  const fs::path dir = TestDataPath("replays");
  const struct {
    const char* file;
    ReplayMode mode;
    std::uint64_t seed;
    ReplayResult result;
  } cases[] = {
      {"endless.vreplay", ReplayMode::Endless, 20021, {true, 444, 556, 19905}},
      {"ten-minute.vreplay", ReplayMode::TenMinutes, 20028, {true, 162, 178, 12001}},
  };
  const char* update = std::getenv("VELDRAN_UPDATE_REPLAYS");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path path = dir / c.file;
    if (update != nullptr && std::string(update) == "1") {
      fs::create_directories(dir);
      std::ofstream(path, std::ios::binary) << EncodeReplay(PlaySteadyGame(c.mode, c.seed));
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
