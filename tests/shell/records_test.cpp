// The hall of fame and the Records screen: a shelf of games played by the
// steady player, some files damaged, one doctored to claim more than it plays
// to, one unfinished, ranked by proof; and the screen's tables, marks and
// keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "hall_of_fame.h"
#include "number_text.h"
#include "records_screen.h"
#include "replay_recorder.h"
#include "replay_shelf.h"
#include "scripted_games.h"
#include "shell_fixture.h"
#include "watch_screen.h"

namespace veldran::test {
namespace {

constexpr std::int64_t kFirstGameMs = 1797428700000;  // 2026-12-16

struct Shelf {
  std::map<std::string, std::string> files;
  // The genuine finished games of each mode, best first as they must rank.
  std::vector<std::string> genuine[2];
  std::vector<std::string> damaged;
  std::string doctored;
  std::string unfinished;
};

// A few dozen games of both modes, of scores that vary (a ten-minute game
// cut short at a tick of its own, an endless one with every piece dropped),
// each named as the game names it; two files damaged and one doctored claim
// more than any genuine game, so they are the first proven.
const Shelf& TheShelf() {
  static const Shelf shelf = [] {
    Shelf s;
    std::vector<std::tuple<std::int32_t, std::string, ReplayMode>> ranked;
    for (int i = 0; i < 28; ++i) {
      const bool ten = i % 2 == 0;
      const auto seed = static_cast<std::uint64_t>(4000 + i);
      // One played as a player of other controls plays.
      const ReplayControls controls = i == 15 ? ReplayControls{2, 0, true} : ReplayControls{};
      Replay replay = ten          ? PlaySteadyGame(ReplayMode::TenMinutes, seed,
                                                    static_cast<std::uint32_t>(100 + 40 * i))
                      : i % 7 == 1 ? PlaySteadyGame(ReplayMode::Endless, seed, 0, true,
                                                    std::nullopt, true, controls)
                                   : PlayTowerGame(seed);
      const std::string name = ReplayFileName(kFirstGameMs + i * 60'000, replay);
      s.files[name] = EncodeReplay(replay);
      ranked.emplace_back(-replay.result.score, name, replay.mode);
    }
    std::sort(ranked.begin(), ranked.end());
    for (const auto& [score, name, mode] : ranked) {
      s.genuine[static_cast<std::size_t>(mode)].push_back(name);
    }
    const auto claim = [](Replay replay, int minute) {
      replay.result.score = 9'999'999;
      return ReplayFileName(kFirstGameMs + minute * 60'000 + 1, replay);
    };
    Replay base = DecodeReplay(s.files.at(s.genuine[0].back()));
    // Cut short, and a byte changed: neither is a whole replay.
    std::string cut = s.files.at(s.genuine[0].back());
    cut.resize(cut.size() / 2);
    s.damaged.push_back(claim(base, 40));
    s.files[s.damaged.back()] = cut;
    std::string flipped = EncodeReplay([&] {
      Replay r = base;
      r.result.score = 9'999'999;
      return r;
    }());
    flipped[flipped.size() / 2] ^= 0x40;
    s.damaged.push_back(claim(base, 41));
    s.files[s.damaged.back()] = flipped;
    // Whole and well formed, but its game does not play to what it claims.
    Replay doctored = base;
    doctored.result.score = 9'999'999;
    s.doctored = claim(base, 42);
    s.files[s.doctored] = EncodeReplay(doctored);
    // Left by closing the window, whatever it scored: never ranked.
    Replay open = base;
    open.result.finished = false;
    open.result.score = 99'999'999;
    s.unfinished = ReplayFileName(kFirstGameMs + 43 * 60'000, open);
    s.files[s.unfinished] = EncodeReplay(open);
    s.files["notes.txt"] = "not a replay";
    return s;
  }();
  return shelf;
}

std::vector<std::string> Files(const FameTable& table) {
  std::vector<std::string> files;
  for (const FameEntry& e : table.entries) {
    files.push_back(e.file);
  }
  return files;
}

// Each mode's ten best genuine games rank, best first; the damaged and the
// doctored files, which claim more, are read, left out and counted; the
// unfinished one is never read; and nothing below the tenth proven game is
// read either.
TEST(HallOfFameTest, RanksTheProvenBestAndSaysWhatWasLeftOut) {
  const Shelf& shelf = TheShelf();
  FakePlatform platform;
  platform.shelf = shelf.files;
  const HallOfFame fame = ProveHallOfFame(platform.ShelvedReplays(), [&](const std::string& n) {
    return platform.ReadShelvedReplay(n);
  });
  for (const ReplayMode mode : {ReplayMode::Endless, ReplayMode::TenMinutes}) {
    SCOPED_TRACE(ReplayModeName(mode));
    const auto& genuine = shelf.genuine[static_cast<std::size_t>(mode)];
    ASSERT_GT(genuine.size(), kHallOfFameSize);
    const std::vector<std::string> best(genuine.begin(), genuine.begin() + kHallOfFameSize);
    EXPECT_EQ(Files(fame.Of(mode)), best);
    for (const FameEntry& e : fame.Of(mode).entries) {
      EXPECT_EQ(ParseReplayFileName(e.file)->mode, mode);
      EXPECT_TRUE(e.replay.result.finished);
    }
    for (std::size_t i = kHallOfFameSize; i < genuine.size(); ++i) {
      EXPECT_EQ(platform.shelfReads.count(genuine[i]), 0u) << genuine[i];
    }
  }
  const FameTable& endless = fame.Of(ReplayMode::Endless);
  EXPECT_EQ(endless.unreadable, 2u);
  EXPECT_EQ(endless.disproven, 1u);
  EXPECT_EQ(endless.finished, shelf.genuine[0].size() + 3);
  EXPECT_EQ(fame.Of(ReplayMode::TenMinutes).unreadable + fame.Of(ReplayMode::TenMinutes).disproven,
            0u);
  EXPECT_EQ(platform.shelfReads.count(shelf.unfinished), 0u);
  EXPECT_EQ(platform.shelfReads.count("notes.txt"), 0u);
  for (const auto& [name, reads] : platform.shelfReads) {
    EXPECT_EQ(reads, 1) << name << " read more than once";
  }

  const std::string text = HallOfFameText(fame);
  EXPECT_NE(text.find("endless: 10 of " + std::to_string(endless.finished) +
                      " finished games ranked, each re-played to its result; 3 left out (2 "
                      "unreadable, 1 not reproduced)\n"),
            std::string::npos)
      << text;
  const std::string& top = shelf.genuine[1].front();
  const Replay topGame = DecodeReplay(shelf.files.at(top));
  char line[200];
  std::snprintf(line, sizeof line, "   1  %14s  %6d  2026-12-16  %s\n",
                ScoreText(topGame.result.score).c_str(), topGame.result.blocks, top.c_str());
  EXPECT_NE(text.find(std::string("ten-minute: 10 of 14") + " finished games ranked"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(line), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 2 * 10);
}

// A shelf with nothing to rank still gives both tables, empty.
TEST(HallOfFameTest, AnEmptyShelfGivesEmptyTables) {
  const HallOfFame fame = ProveHallOfFame({"notes.txt"}, [](const std::string&) {
    ADD_FAILURE() << "nothing to read";
    return std::optional<std::string>();
  });
  EXPECT_TRUE(fame.Of(ReplayMode::Endless).entries.empty());
  EXPECT_TRUE(fame.Of(ReplayMode::TenMinutes).entries.empty());
  EXPECT_EQ(fame.LeftOut(), 0u);
}

// The game's start is in its replay: the high score it had to beat.
TEST(HallOfFameTest, AGameRecordsTheHighScoreItStartedWith) {
  const Replay replay = PlaySteadyGame(ReplayMode::TenMinutes, 9, 200, false, 4321);
  EXPECT_EQ(replay.start.highScore, 4321);
  EXPECT_EQ(DecodeReplay(EncodeReplay(replay)), replay);
}

class RecordsScreenTest : public ::testing::Test {
 protected:
  static HallOfFame Fame() {
    FakePlatform platform;
    platform.shelf = TheShelf().files;
    return ProveHallOfFame(platform.ShelvedReplays(),
                           [&](const std::string& n) { return platform.ReadShelvedReplay(n); });
  }
  std::vector<std::string> Drawn(const RecordsScreen& screen) {
    Bitmap picture(kScreenWidth, kScreenHeight);
    Canvas& c = picture.canvas;
    c.Font = &font;
    font.texts.clear();
    screen.Draw(c);
    std::vector<std::string> texts;
    for (const auto& [text, points] : font.texts) {
      texts.push_back(text);
    }
    return texts;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  RecordingBoxFont font;
};

// The keys: Left and Right (the arrows or the actions' keys) switch the
// table, Up and Down move the choice round it, Return or Rotate chooses an
// entry to watch, Escape leaves with none; the pad does the same.
TEST_F(RecordsScreenTest, TheKeysSwitchChooseAndWatch) {
  RecordsScreen screen(Fame(), kJapanese,
                       {kDefaultKeyLeft, kDefaultKeyDown, kDefaultKeyRight, kDefaultKeyRotate});
  constexpr std::uint16_t kUp = 38;
  constexpr std::uint16_t kDown = 40;
  constexpr std::uint16_t kRight = 39;
  constexpr std::uint16_t kReturn = 13;
  const struct {
    std::uint16_t key;
    ScreenStep step;
    ReplayMode shown;
    std::size_t selected;
  } presses[] = {
      {kDown, ScreenStep::Redraw, ReplayMode::Endless, 1},
      {kDefaultKeyDown, ScreenStep::Redraw, ReplayMode::Endless, 2},
      {kUp, ScreenStep::Redraw, ReplayMode::Endless, 1},
      {kUp, ScreenStep::Redraw, ReplayMode::Endless, 0},
      {kUp, ScreenStep::Redraw, ReplayMode::Endless, 9},  // round to the last
      {kRight, ScreenStep::Redraw, ReplayMode::TenMinutes, 0},
      {'Z', ScreenStep::Unchanged, ReplayMode::TenMinutes, 0},
      {kDown, ScreenStep::Redraw, ReplayMode::TenMinutes, 1},
      {kDefaultKeyLeft, ScreenStep::Redraw, ReplayMode::Endless, 0},
      {kDefaultKeyRight, ScreenStep::Redraw, ReplayMode::TenMinutes, 0},
      {kDown, ScreenStep::Redraw, ReplayMode::TenMinutes, 1},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.key);
    EXPECT_EQ(screen.KeyPressed(p.key, false), p.step);
    EXPECT_EQ(screen.Shown(), p.shown);
    EXPECT_EQ(screen.Selected(), p.selected);
  }
  EXPECT_EQ(screen.KeyPressed(kReturn, true), ScreenStep::Unchanged) << "a repeat watches nothing";
  ASSERT_EQ(screen.KeyPressed(kDefaultKeyRotate, false), ScreenStep::Leave);
  ASSERT_NE(screen.Chosen(), nullptr);
  EXPECT_EQ(screen.Chosen()->file, TheShelf().genuine[1][1]);
  EXPECT_EQ(screen.KeyPressed(kVkEscape, false), ScreenStep::Leave);
  EXPECT_EQ(screen.Chosen(), nullptr);

  RecordsScreen pad(Fame(), kJapanese);
  EXPECT_EQ(pad.PadPressed(PadInput::Right), ScreenStep::Redraw);
  EXPECT_EQ(pad.PadPressed(PadInput::Down), ScreenStep::Redraw);
  EXPECT_EQ(pad.PadPressed(PadInput::Drop), ScreenStep::Redraw);
  EXPECT_EQ(pad.PadPressed(PadInput::Other), ScreenStep::Unchanged);
  ASSERT_EQ(pad.PadPressed(PadInput::Rotate), ScreenStep::Leave);
  EXPECT_EQ(pad.Chosen()->file, TheShelf().genuine[1][0]);
  EXPECT_EQ(pad.PadPressed(PadInput::Start), ScreenStep::Leave);
  EXPECT_EQ(pad.Chosen(), nullptr);
}

// What the tables show: rank, score, blocks, date and, for endless games,
// the length; the game just finished marked, a game of other controls
// marked and explained, the left-out line; and an empty table says so, in
// either language.
TEST_F(RecordsScreenTest, TheTablesShowTheirEntriesAndMarks) {
  const HallOfFame fame = Fame();
  const FameEntry& third = fame.Of(ReplayMode::Endless).entries[2];
  RecordsScreen screen(fame, kJapanese, {}, third.replay);
  std::vector<std::string> texts = Drawn(screen);
  EXPECT_TRUE(Has(texts, "< ENDLESS MODE >"));
  EXPECT_TRUE(Has(texts, ScoreText(third.replay.result.score)));
  EXPECT_TRUE(Has(texts, "2026-12-16"));
  EXPECT_TRUE(Has(texts, GameLength(third.replay.result.ticks)));
  EXPECT_TRUE(Has(texts, "10"));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "今回"), 1);
  EXPECT_TRUE(Has(texts, "3件を除外 (読めない 2件、結果が再現しない 1件)"));
  const bool changedRanks =
      std::any_of(fame.Of(ReplayMode::Endless).entries.begin(),
                  fame.Of(ReplayMode::Endless).entries.end(), RecordsScreen::HasChangedControls);
  ASSERT_TRUE(changedRanks) << "the shelf's game of other controls ranks";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "*"), 1);
  EXPECT_TRUE(Has(texts, "* 操作の設定を変えて遊んだゲーム"));
  screen.KeyPressed(39, false);
  texts = Drawn(screen);
  EXPECT_TRUE(Has(texts, "< 10min. MODE >"));
  EXPECT_FALSE(Has(texts, "今回"));

  const struct {
    std::string_view language;
    const char* empty;
    const char* heading;
  } languages[] = {{kJapanese, "終わったゲームはまだありません", "記録"},
                   {"en", "No finished games yet", "Records"}};
  for (const auto& l : languages) {
    RecordsScreen none(HallOfFame{}, l.language);
    texts = Drawn(none);
    EXPECT_TRUE(Has(texts, l.empty)) << l.language;
    EXPECT_TRUE(Has(texts, l.heading)) << l.language;
    EXPECT_EQ(none.KeyPressed(40, false), ScreenStep::Unchanged);
    EXPECT_EQ(none.KeyPressed(13, false), ScreenStep::Unchanged);
    EXPECT_EQ(none.LeftOutLine(), "");
  }
}

// F2 on the title opens Records from the shelf; Return watches the chosen
// entry in the window, at its pace, with ticks only while it plays; Escape
// goes back to Records, as the game's end does, and Escape again to the
// title, drawn as before; the pad's Records button does as F2. Elsewhere F2
// and that button are a key and a button like any other.
TEST(RecordsWindowTest, F2OpensRecordsAndAnEntryIsWatchedAndLeft) {
  FakePlatform platform;
  platform.shelf = TheShelf().files;
  ManualClock clock;
  DigitDice dice(1);
  TFrm_Main form(platform, clock, dice, WindowRole::Play());
  form.FormCreate();
  form.RefleshImage();
  const Bitmap title = platform.shown;
  constexpr std::uint16_t kF2 = 113;
  constexpr std::uint16_t kReturn = 13;
  form.KeyPressed(kF2, false);
  const auto* records = dynamic_cast<const RecordsScreen*>(form.ScreenOnShow());
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(form.QuietTicks(), GameWindow::kNoTicks) << "Records asks for no ticks";
  const std::size_t reads = platform.shelfReads.size();
  form.KeyPressed(40, false);
  form.KeyPressed(kReturn, false);
  const auto* watch = dynamic_cast<const WatchScreen*>(form.ScreenOnShow());
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(platform.shelfReads.size(), reads) << "watching reads nothing more";
  EXPECT_EQ(watch->Viewer().Window().PzlField.FScore, 0);
  EXPECT_EQ(form.QuietTicks(), 0u);
  EXPECT_TRUE(form.KeepsScreenAwake()) << "a replay watched keeps the screen awake";
  for (int i = 0; i < 50; ++i) {
    form.Tick();
  }
  EXPECT_EQ(watch->Viewer().Ticks(), 50u);
  EXPECT_EQ(platform.shown, watch->Viewer().Picture()) << "the window shows the viewer's frame";
  form.KeyPressed(kVkPause, false);
  EXPECT_EQ(form.QuietTicks(), GameWindow::kNoTicks) << "a paused replay asks for no ticks";
  EXPECT_FALSE(form.KeepsScreenAwake());
  form.KeyPressed(34, false);  // Page Down
  EXPECT_EQ(watch->Viewer().Ticks(), 50u + kReplaySeekTicks);
  EXPECT_EQ(platform.shown, watch->Viewer().Picture());
  form.KeyPressed(kVkEscape, false);
  records = dynamic_cast<const RecordsScreen*>(form.ScreenOnShow());
  ASSERT_NE(records, nullptr) << "Escape comes back to Records";
  EXPECT_EQ(records->Selected(), 1u);
  form.KeyPressed(kReturn, false);
  watch = dynamic_cast<const WatchScreen*>(form.ScreenOnShow());
  ASSERT_NE(watch, nullptr);
  for (int i = 0; form.ScreenOnShow() == watch; ++i) {
    ASSERT_LT(i, 200'000) << "the watched game never ends";
    form.Tick();
  }
  ASSERT_NE(dynamic_cast<const RecordsScreen*>(form.ScreenOnShow()), nullptr)
      << "its end comes back to Records";
  form.KeyPressed(kVkEscape, false);
  EXPECT_EQ(form.ScreenOnShow(), nullptr);
  EXPECT_EQ(form.FMode, TScreenMode::smTitle);
  EXPECT_EQ(platform.shown, title);

  // The pad's Records button opens it from the title and closes it again.
  form.PadPressed(PadInput::Records);
  ASSERT_NE(dynamic_cast<const RecordsScreen*>(form.ScreenOnShow()), nullptr);
  form.PadPressed(PadInput::Records);
  EXPECT_EQ(form.ScreenOnShow(), nullptr);
  EXPECT_EQ(platform.shown, title);

  form.Btn_RotateClick();  // the mode page, the title's second
  const Bitmap modePage = platform.shown;
  form.KeyPressed(kF2, false);
  ASSERT_NE(dynamic_cast<const RecordsScreen*>(form.ScreenOnShow()), nullptr);
  form.KeyPressed(kVkEscape, false);
  EXPECT_EQ(platform.shown, modePage);
  form.Btn_RotateClick();
  ASSERT_TRUE(IsPlayMode(form.FMode));
  form.KeyPressed(kF2, false);
  form.PadPressed(PadInput::Records);
  EXPECT_EQ(form.ScreenOnShow(), nullptr) << "no Records in a game";
}

// Each effect played, counted, and the volume last set.
class CountedSounds final : public SoundSeam {
 public:
  void Play(Effect, int) override { ++played; }
  void Silence() override {}
  void SetVolume(int percent) override { volume = percent; }
  bool StartsMuted() const override { return false; }
  int played = 0;
  int volume = -1;
};

// A game watched from Records plays by the window's choices of this run,
// not the settings file's, through a seek back that makes its window anew;
// and M, which is the window's, switches the sound once.
TEST(RecordsWindowTest, AWatchedGameFollowsThisRunsChoices) {
  FakePlatform platform;
  platform.shelf = TheShelf().files;
  ManualClock clock;
  DigitDice dice(1);
  CountedSounds sounds;
  TFrm_Main form({platform, sounds}, clock, dice, WindowRole::Play());
  form.FormCreate();
  form.ChooseVolume(30);
  form.ChooseLanguage(kEnglish);
  form.PlayInfo = true;
  form.KeyPressed(113, false);  // F2
  form.KeyPressed(13, false);   // Return
  const auto* watch = dynamic_cast<const WatchScreen*>(form.ScreenOnShow());
  ASSERT_NE(watch, nullptr);
  const TFrm_Main& watched = watch->Viewer().Window();
  EXPECT_EQ(sounds.volume, 30);
  EXPECT_EQ(watched.Sound.Volume, 30);
  EXPECT_EQ(watched.TextLanguage, kEnglish);
  EXPECT_TRUE(watched.PlayInfo);
  form.KeyPressed(34, false);  // Page Down
  form.KeyPressed(36, false);  // Home: the window made anew
  EXPECT_EQ(sounds.volume, 30);
  EXPECT_EQ(watch->Viewer().Window().Sound.Volume, 30);
  EXPECT_TRUE(watch->Viewer().Window().PlayInfo);
  form.KeyPressed(kVkPause, false);  // nothing plays on to be heard
  form.KeyPressed(kVkMute, false);
  EXPECT_TRUE(form.Sound.Muted);
  EXPECT_TRUE(watch->Viewer().Window().Sound.Muted);
  const int played = sounds.played;
  form.KeyPressed(kVkMute, false);
  EXPECT_FALSE(watch->Viewer().Window().Sound.Muted);
  EXPECT_EQ(sounds.played, played + 1) << "one click for the sound back";
}

// A watched game shows HIGH as it stood when the game began; its seeks,
// on and back, are silent, its ticks played are heard, and a mute holds
// across a seek back.
TEST(ReplayViewerTest, HighIsTheStartsOwnAndASeekIsSilent) {
  const Replay replay = PlaySteadyGame(ReplayMode::Endless, 32, 0, true, 4321);
  ASSERT_GT(replay.result.ticks, 2000u);
  FakePlatform screen;
  RecordingBoxFont font;
  screen.font = &font;
  CountedSounds sounds;
  ReplayViewer viewer({screen, sounds}, replay);
  viewer.Create();
  const RecordingBoxFont::Drawn high{"HIGH : " + ScoreText(4321), 10};
  EXPECT_NE(std::find(font.texts.begin(), font.texts.end(), high), font.texts.end());
  sounds.played = 0;  // the start's, as the game's own
  viewer.SeekTo(2000);
  viewer.KeyPressed(33, false);  // Page Up: played again from the start
  viewer.KeyPressed(36, false);  // Home
  viewer.SeekTo(1500);
  EXPECT_EQ(sounds.played, 0);
  for (int i = 0; i < 400; ++i) {
    viewer.Tick();
  }
  EXPECT_GT(sounds.played, 0) << "the ticks played are heard";
  viewer.KeyPressed(kVkMute, false);
  viewer.KeyPressed(33, false);
  const int before = sounds.played;
  for (int i = 0; i < 400; ++i) {
    viewer.Tick();
  }
  EXPECT_EQ(sounds.played, before) << "muted before the seek, muted after";
}

// A settings file that cannot be read is said once when the viewer opens,
// not again by each seek back, which makes its window anew.
TEST(ReplayViewerTest, ASeekBackSaysNothingTwice) {
  const Replay replay = PlaySteadyGame(ReplayMode::TenMinutes, 9, 600);
  FakePlatform screen;
  screen.readError = "permission denied";
  ReplayViewer viewer(screen, replay);
  viewer.Create();
  const std::size_t said = screen.messages.size() + screen.remarks.size();
  ASSERT_GT(said, 0u);
  viewer.SeekTo(500);
  viewer.KeyPressed(36, false);  // Home
  viewer.KeyPressed(33, false);  // Page Up
  EXPECT_EQ(screen.messages.size() + screen.remarks.size(), said);
}

// At the game's end there is nothing further to seek to: Page Down leaves the
// last picture and the game-over pause where they are, with no replay anew.
TEST(ReplayViewerTest, ASeekOnFromTheEndStaysThere) {
  const Replay replay = PlaySteadyGame(ReplayMode::TenMinutes, 9, 600);
  FakePlatform screen;
  ReplayViewer viewer(screen, replay);
  viewer.Create();
  viewer.SeekTo(replay.result.ticks);
  ASSERT_EQ(viewer.Ticks(), replay.result.ticks);
  viewer.Tick();  // the end found
  const int handOvers = screen.handOvers;
  const Bitmap last = screen.shown;
  int frames = 0;
  for (; frames < 10; ++frames) {
    viewer.Tick();
  }
  viewer.KeyPressed(34, false);  // Page Down
  EXPECT_EQ(viewer.Ticks(), replay.result.ticks);
  EXPECT_EQ(screen.shown, last);
  while (!viewer.WantsToQuit()) {
    ASSERT_LT(++frames, 100);
    viewer.Tick();
  }
  EXPECT_EQ(frames, kGameOverTicks + 1) << "the pause runs on from where it was";
  EXPECT_GT(screen.handOvers, handOvers);
}

}  // namespace
}  // namespace veldran::test
