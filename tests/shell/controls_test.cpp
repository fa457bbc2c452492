// The controls a player sets: how a held Left, Right or Down repeats
// (RepeatDelay, RepeatInterval), several keys at once (KeyRollover), their
// entries in the settings file, and the play information's figures.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue.h"
#include "ini_profile.h"
#include "settings_screen.h"
#include "shell_fixture.h"

namespace veldran::test {
namespace {

constexpr std::uint16_t kA = kDefaultKeyLeft;
constexpr std::uint16_t kS = kDefaultKeyDown;
constexpr std::uint16_t kD = kDefaultKeyRight;
constexpr std::uint16_t kJ = kDefaultKeyRotate;
constexpr std::uint16_t kW = kDefaultKeyDown2;
constexpr std::uint16_t kQ = 81;  // no action's key

// How a held key reaches the window.
enum class Source {
  Key,         // pressed once, let go at the end
  KeyRepeats,  // and the keyboard's own repeats on every tick between
  Pad,         // the pad's D-pad
};

class ControlsTest : public ShellTest {
 protected:
  // A window with these [Game] entries in its settings file, in an endless
  // game whose first piece (1, 2, 3 from the bottom) has just entered, moved
  // to `col`.
  void StartWith(const std::string& game, int col = 3) {
    platform.settings = "[Game]\n" + game;
    random.Script(DigitIndices({1, 2, 3, 1}));
    Create();
    StartGame(false);
    Tick(11);
    ASSERT_TRUE(form.PzlField.FBlockActive);
    form.PzlField.FBlock.FCol = static_cast<std::int8_t>(col);
  }
  int Col() const { return form.PzlField.FBlockActive ? form.PzlField.FBlock.FCol : -1; }
  int Row() const { return form.PzlField.FBlockActive ? form.PzlField.FBlock.FRow : -1; }
  std::uint8_t Bottom() const { return form.PzlField.FBlock.FNums[0]; }

  void Down(std::uint16_t key) { form.KeyPressed(key, false); }
  void Up(std::uint16_t key) { form.KeyReleased(key); }
};

// ---------------------------------------------------------------------------
// The repeat, tick by tick: the column (for Down the row) after the press,
// then after each tick. The key is let go after `hold` ticks; nothing moves
// after that. The engine's own fall comes on the 11th tick after the entry.

struct RepeatCase {
  const char* name;
  const char* game;  // the [Game] entries
  std::uint16_t key;
  int startCol;
  int hold;
  std::vector<int> byTick;
};
void PrintTo(const RepeatCase& c, std::ostream* out) {
  *out << c.name;
}

const RepeatCase kRepeatCases[] = {
    {"GameOwn", "", kA, 6, 12, {5, 5, 5, 5, 5, 4, 3, 2, 1, 0, 0, 0, 0}},
    {"GameOwnWritten",
     "RepeatDelay=200\nRepeatInterval=50\n",
     kA,
     6,
     12,
     {5, 5, 5, 5, 5, 4, 3, 2, 1, 0, 0, 0, 0}},
    {"NoDelay", "RepeatDelay=0\n", kA, 6, 12, {5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"LongestDelay", "RepeatDelay=500\n", kD, 0, 12, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3}},
    {"EveryOtherTick", "RepeatInterval=100\n", kA, 6, 12, {5, 5, 5, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1}},
    {"SlowestAfterOneTick",
     "RepeatDelay=50\nRepeatInterval=200\n",
     kD,
     0,
     12,
     {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4}},
    {"InstantToTheWall", "RepeatInterval=0\n", kA, 6, 12, {5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"InstantAtOnce",
     "RepeatDelay=0\nRepeatInterval=0\n",
     kD,
     0,
     12,
     {1, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
    {"LetGoBeforeTheRepeat", "", kA, 6, 3, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
    {"LetGoInTheRepeat", "RepeatInterval=100\n", kA, 6, 7, {5, 5, 5, 5, 5, 4, 4, 3, 3, 3, 3, 3, 3}},
    // Down keeps its own rule: every tick from the first, whatever is set.
    {"DownGameOwn", "", kS, 3, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
    {"DownLongDelaySlowInterval",
     "RepeatDelay=500\nRepeatInterval=200\n",
     kS,
     3,
     12,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
    {"DownInstant", "RepeatInterval=0\n", kS, 3, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
};

class RepeatTest : public ControlsTest,
                   public ::testing::WithParamInterface<std::tuple<RepeatCase, Source>> {};

TEST_P(RepeatTest, MovesAsTheTableSays) {
  const RepeatCase& c = std::get<0>(GetParam());
  const Source source = std::get<1>(GetParam());
  StartWith(c.game, c.startCol);
  const PadInput pad = c.key == kA   ? PadInput::Left
                       : c.key == kD ? PadInput::Right
                                     : PadInput::Down;
  const auto at = [&] { return c.key == kS ? Row() : Col(); };
  source == Source::Pad ? form.PadPressed(pad) : Down(c.key);
  EXPECT_EQ(at(), c.byTick[0]) << "at the press";
  for (int tick = 1; tick < static_cast<int>(c.byTick.size()); ++tick) {
    if (source == Source::KeyRepeats && tick <= c.hold) {
      form.KeyPressed(c.key, true);
    }
    Tick();
    if (tick == c.hold) {
      source == Source::Pad ? form.PadReleased(pad) : Up(c.key);
    }
    EXPECT_EQ(at(), c.byTick[static_cast<std::size_t>(tick)]) << "after tick " << tick;
  }
}

constexpr const char* kSourceNames[] = {"", "WithKeyboardRepeats", "OnThePad"};

INSTANTIATE_TEST_SUITE_P(Settings, RepeatTest,
                         ::testing::Combine(::testing::ValuesIn(kRepeatCases),
                                            ::testing::Values(Source::Key, Source::KeyRepeats,
                                                              Source::Pad)),
                         [](const auto& instance) {
                           return std::string(std::get<0>(instance.param).name) +
                                  kSourceNames[static_cast<int>(std::get<1>(instance.param))];
                         });

// ---------------------------------------------------------------------------
// Several keys at once: today's held-key cases with KeyRollover=1.

TEST_F(ControlsTest, WithRolloverRotateActsWhileLeftIsHeldAndLeftGoesOnRepeating) {
  StartWith("KeyRollover=1\n", 6);
  Down(kA);
  ASSERT_EQ(Col(), 5);
  Tick(2);
  Down(kJ);
  EXPECT_EQ(Bottom(), 2) << "Rotate acts while Left is held";
  Up(kJ);
  Down(kW);
  EXPECT_EQ(Col(), -1) << "so does Down2: the piece has landed";
  EXPECT_EQ(form.PzlField.GetNum(5, 16), 2);
  Up(kW);
  EXPECT_EQ(form.HeldKeys, Action::Left);
  // Left held on, its repeat untouched by the others: the next piece enters
  // on the 11th tick after the drop and slides on the repeat.
  Tick(11);
  ASSERT_TRUE(form.PzlField.FBlockActive);
  EXPECT_EQ(Col(), 2);
}

TEST_F(ControlsTest, WithRolloverTheLastMovementKeyRepeatsAndHandsTheRepeatBack) {
  StartWith("KeyRollover=1\n", 3);
  Down(kA);  // 2
  Tick(5);   // the first repeat: 1
  ASSERT_EQ(Col(), 1);
  Down(kD);  // Right acts and takes the repeat: 2, then its own delay
  EXPECT_EQ(Col(), 2);
  Tick(4);
  EXPECT_EQ(Col(), 2);
  Tick(1);
  EXPECT_EQ(Col(), 3);
  Up(kD);  // back to Left, its delay anew
  Tick(4);
  EXPECT_EQ(Col(), 3);
  Tick(1);
  EXPECT_EQ(Col(), 2);
  Up(kA);
  Tick(3);
  EXPECT_EQ(Col(), 2);
  EXPECT_EQ(form.HeldKeys, Action::None);
}

// Letting go of a key that is not the one repeating, or of no action's key,
// changes nothing; a second press of a held key is its keyboard's repeat.
TEST_F(ControlsTest, WithRolloverOnlyTheKeyLetGoEnds) {
  StartWith("KeyRollover=1\n", 6);
  Down(kA);
  Tick(2);
  Down(kQ);
  Up(kQ);
  Down(kJ);
  Up(kJ);
  Down(kA);
  Tick(2);
  EXPECT_EQ(Col(), 5) << "the delay ran on through the other keys";
  Tick(1);
  EXPECT_EQ(Col(), 4);
  EXPECT_EQ(form.HeldKeys, Action::Left);
  // Released in the other order: Right pressed last but let go first.
  Down(kD);
  Up(kA);
  EXPECT_EQ(form.HeldKeys, Action::Right);
  Tick(5);
  EXPECT_EQ(Col(), 6) << "Right kept its repeat when Left was let go";
}

TEST_F(ControlsTest, WithRolloverLosingTheFocusOrPausingLetsEveryKeyGo) {
  for (const bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "pause" : "focus lost");
    StartWith("KeyRollover=1\n", 3);
    Down(kA);
    Down(kS);
    Down(kJ);
    pause ? form.KeyPressed(kVkEscape, false) : form.FocusLost();
    EXPECT_EQ(form.HeldKeys, Action::None);
    if (form.Paused) {
      form.KeyPressed(kVkEscape, false);
    }
    const int col = Col();
    const int row = Row();
    Tick(8);
    EXPECT_EQ(Col(), col);
    EXPECT_EQ(Row(), row);
    Down(kD);
    EXPECT_EQ(Col(), col + 1) << "a press acts again";
  }
}

TEST_F(ControlsTest, OneKeyAtATimeIsTheGameOwnAndKeyRolloverZeroKeepsIt) {
  StartWith("KeyRollover=0\n", 6);
  Down(kA);
  Down(kJ);
  EXPECT_EQ(Bottom(), 1) << "Rotate does nothing while Left is held";
  Up(kQ);  // any key let go ends the hold
  EXPECT_EQ(form.HeldKeys, Action::None);
}

// ---------------------------------------------------------------------------
// The entries in the settings file.

TEST_F(ControlsTest, BadEntriesAreNamedIgnoredAndLeftInTheFile) {
  const struct {
    const char* entry;
    const char* says;
  } cases[] = {
      {"[Game]\nRepeatDelay=75\n", "RepeatDelay in [Game] reads \"75\""},
      {"[Game]\nRepeatDelay=550\n", "RepeatDelay in [Game] reads \"550\""},
      {"[Game]\nRepeatDelay=-50\n", "RepeatDelay in [Game] reads \"-50\""},
      {"[Game]\nRepeatInterval=250\n", "RepeatInterval in [Game] reads \"250\""},
      {"[Game]\nRepeatInterval=fast\n", "RepeatInterval in [Game] reads \"fast\""},
      {"[Game]\nKeyRollover=2\n", "KeyRollover in [Game] reads \"2\""},
      {"[Display]\nPlayInfo=yes\n", "PlayInfo in [Display] reads \"yes\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    platform.remarks.clear();
    platform.settings = c.entry;
    Create();
    EXPECT_EQ(form.Controls, ReplayControls{});
    EXPECT_FALSE(form.PlayInfo);
    ASSERT_EQ(platform.remarks.size(), 1u);
    EXPECT_NE(platform.remarks[0].find(c.says), std::string::npos) << platform.remarks[0];
    ASSERT_TRUE(form.FormClose());
    EXPECT_NE(platform.settings->find(c.entry), std::string::npos) << *platform.settings;
  }
}

TEST_F(ControlsTest, EntriesAreReadAsTicksAndWrittenOnlyOnceChosen) {
  platform.settings =
      "[Game]\nRepeatDelay=350\nRepeatInterval=150\nKeyRollover=1\n[Display]\nPlayInfo=1\n";
  Create();
  EXPECT_EQ(form.Controls, (ReplayControls{7, 3, true}));
  EXPECT_TRUE(form.PlayInfo);
  ASSERT_TRUE(form.FormClose());
  const IniText kept(*platform.settings);
  EXPECT_EQ(kept.Read("Game", "RepeatDelay"), "350");
  EXPECT_EQ(kept.Read("Display", "PlayInfo"), "1");

  platform.settings = "[Game]\nHighScore=100\n";
  Create();
  EXPECT_EQ(form.Controls, ReplayControls{});
  ASSERT_TRUE(form.FormClose());
  for (const char* entry : {"RepeatDelay", "RepeatInterval", "KeyRollover", "PlayInfo"}) {
    EXPECT_EQ(platform.settings->find(entry), std::string::npos) << "written unchanged: " << entry;
  }
  Create();
  form.ChooseRepeatDelay(0);
  form.ChooseRepeatInterval(0);
  form.ChooseKeyRollover(true);
  form.ChoosePlayInfo(true);
  ASSERT_TRUE(form.FormClose());
  const IniText written(*platform.settings);
  EXPECT_EQ(written.Read("Game", "RepeatDelay"), "0");
  EXPECT_EQ(written.Read("Game", "RepeatInterval"), "0");
  EXPECT_EQ(written.Read("Game", "KeyRollover"), "1");
  EXPECT_EQ(written.Read("Display", "PlayInfo"), "1");
  Create();
  EXPECT_EQ(form.Controls, (ReplayControls{0, 0, true}));
  EXPECT_TRUE(form.PlayInfo);
}

// The settings screen's rows of the controls: each step shown, in effect,
// and the entry written as the file has it; the controls are not offered
// from a paused game, whose replay keeps those it began with.
TEST_F(ControlsTest, TheSettingsRowsStepTheControlsAndWriteThem) {
  constexpr std::uint16_t kLeftArrow = 37;
  constexpr std::uint16_t kRightArrow = 39;
  constexpr std::uint16_t kDownArrow = 40;
  const struct {
    const char* label;
    std::vector<std::uint16_t> steps;
    const char* shown;
    const char* section;
    const char* entry;
    const char* written;
  } cases[] = {
      {"リピート開始まで", {kRightArrow}, "250 ms", "Game", "RepeatDelay", "250"},
      {"リピート開始まで",
       {kLeftArrow, kLeftArrow, kLeftArrow},
       "50 ms",
       "Game",
       "RepeatDelay",
       "50"},
      {"リピート開始まで",
       {kLeftArrow, kLeftArrow, kLeftArrow, kLeftArrow, kLeftArrow},
       "500 ms",
       "Game",
       "RepeatDelay",
       "500"},  // round from 0
      {"リピート間隔",
       {kRightArrow, kRightArrow, kRightArrow},
       "200 ms",
       "Game",
       "RepeatInterval",
       "200"},
      {"リピート間隔", {kLeftArrow}, "0 ms", "Game", "RepeatInterval", "0"},
      {"複数キーの同時押し", {kRightArrow}, "オン", "Game", "KeyRollover", "1"},
      {"複数キーの同時押し", {kRightArrow, kLeftArrow}, "オフ", "Game", "KeyRollover", "0"},
      {"プレイ情報の表示", {kLeftArrow}, "オン", "Display", "PlayInfo", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " " + c.written);
    platform.settings = "[Game]\nHighScore=100\n";
    Create();
    SettingsScreen screen(form, false);
    int row = 0;
    const auto rows = SettingsRows();
    while (std::string_view(rows[static_cast<std::size_t>(row)].label) != c.label) {
      ASSERT_LT(++row, static_cast<int>(rows.size())) << "no such row";
      screen.KeyPressed(kDownArrow, false);
    }
    for (const std::uint16_t key : c.steps) {
      screen.KeyPressed(key, false);
    }
    EXPECT_EQ(rows[static_cast<std::size_t>(row)].value(form), c.shown);
    ASSERT_TRUE(form.FormClose());
    const IniText written(*platform.settings);
    EXPECT_EQ(written.Read(c.section, c.entry), c.written);
    Create();
    EXPECT_EQ(rows[static_cast<std::size_t>(row)].value(form), c.shown) << "read back";
  }
  for (const SettingsRow& row : SettingsRows()) {
    const std::string_view label = row.label;
    if (label == "リピート開始まで" || label == "リピート間隔" || label == "複数キーの同時押し") {
      EXPECT_FALSE(row.duringGame) << label;
    }
    if (label == "プレイ情報の表示") {
      EXPECT_TRUE(row.duringGame);
    }
  }
}

// ---------------------------------------------------------------------------
// The play information's figures.

TEST(PlayInfoFigures, SpeedBlocksAndChainFollowTheField) {
  ManualClock clock;
  ScriptedRandom random;
  TPzlField field(clock, random);
  field.Create(7, 17);
  const struct {
    std::uint8_t wait;
    std::int32_t blocks;
    int level;
    std::optional<std::int32_t> toSpeedUp;
  } speeds[] = {
      {10, 0, 0, 50},
      {10, 49, 0, 1},
      {9, 50, 1, 50},
      {9, 73, 1, 27},
      {2, 400, 8, 50},
      {1, 450, 9, std::nullopt},
      {1, 9'999, 9, std::nullopt},
  };
  for (const auto& s : speeds) {
    field.FWait = s.wait;
    field.FBlockCount = s.blocks;
    EXPECT_EQ(SpeedLevel(field), s.level) << s.blocks;
    EXPECT_EQ(BlocksToSpeedUp(field), s.toSpeedUp) << s.blocks;
  }
  const struct {
    bool falling;
    std::int32_t sets;
    std::int32_t rate;  // as the last scan left it: doubled for the next link
    std::optional<std::int32_t> shown;
  } chains[] = {
      {true, 0, 1, std::nullopt},
      {false, 0, 2, std::nullopt},
      {false, 1, 2, std::nullopt},
      {false, 1, 4, 2},
      {false, 2, 8, 4},
      {false, 1, 6, 3},
      {false, 1, 12, 6},
      {true, 1, 8, std::nullopt},
  };
  for (const auto& c : chains) {
    field.FBlockActive = c.falling;
    field.FSetCount = c.sets;
    field.FRate = c.rate;
    EXPECT_EQ(ChainMultiplier(field), c.shown) << c.rate;
  }
}

// A chain played out by the rules: a line of three 7s in its first link
// shows x3 at once, and the chain is shown no more once its sets are gone.
TEST_F(ControlsTest, TheChainShownIsTheRateItsSetsScoredAt) {
  StartWith("", 4);
  form.PzlField.SetNum(2, 16, 7);
  form.PzlField.SetNum(3, 16, 7);
  form.PzlField.FBlock.FNums = {7, 1, 1};
  form.Btn_Down2Click();
  EXPECT_EQ(ChainMultiplier(form.PzlField), 3);
  for (int tick = 0; tick < 50 && !form.PzlField.FBlockActive; ++tick) {
    Tick();
  }
  EXPECT_EQ(ChainMultiplier(form.PzlField), std::nullopt);
}

}  // namespace
}  // namespace veldran::test
