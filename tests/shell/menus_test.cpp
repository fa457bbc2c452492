// The game's own menus: the ways in and out of help and the settings, what
// each setting row changes and what the close then writes, and the pause
// menu's four ways on.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dice.h"
#include "digit_dice.h"
#include "fake_platform.h"
#include "manual_clock.h"
#include "pause_screen.h"
#include "replay_recorder.h"
#include "settings_screen.h"
#include "shell_fixture.h"
#include "version.h"

namespace veldran::test {
namespace {

constexpr std::uint16_t kReturn = 13;
constexpr std::uint16_t kLeftArrow = 37;
constexpr std::uint16_t kUpArrow = 38;
constexpr std::uint16_t kRightArrow = 39;
constexpr std::uint16_t kDownArrow = 40;
constexpr std::uint16_t kM = 77;

class MenusTest : public ShellTest {
 protected:
  void Key(std::uint16_t key) {
    form.KeyPressed(key, false);
    form.KeyReleased();
  }
  // The settings' row `label` chosen from the top, by the Down arrow.
  void ChooseRow(const char* label) {
    const auto rows = SettingsRows();
    for (const SettingsRow& row : rows) {
      if (std::string_view(row.label) == label) {
        return;
      }
      Key(kDownArrow);
    }
    FAIL() << label << " is no row";
  }
};

// Escape on the mode page goes back to the first page; on the first page it
// does nothing. Help and the settings go back to the page they were opened
// from, and cost no ticks while shown.
TEST_F(MenusTest, TheTitlesKeysOpenOurScreensAndGoBackWhereTheyCameFrom) {
  Create();
  struct Case {
    const char* name;
    int page;
    std::uint16_t key;
  };
  const Case cases[] = {{"help from page 0", 0, kVkF1},
                        {"help from page 1", 1, kVkF1},
                        {"settings from page 0", 0, kVkF3},
                        {"settings from page 1", 1, kVkF3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.SubState = c.page;
    form.SubFlag = c.page;  // the ten minutes chosen on the mode page
    form.RefleshImage();
    const Bitmap before = platform.shown;
    Key(c.key);
    ASSERT_NE(form.ScreenOnShow(), nullptr);
    EXPECT_NE(FirstDifference(platform.shown, before), "") << "nothing shown";
    EXPECT_FALSE(form.WantsTicks());
    Key(kDownArrow);
    Key(kVkEscape);
    EXPECT_EQ(form.ScreenOnShow(), nullptr);
    EXPECT_EQ(form.FMode, TScreenMode::smTitle);
    EXPECT_EQ(form.SubState, c.page);
    EXPECT_EQ(form.SubFlag, c.page);
    EXPECT_EQ(FirstDifference(platform.shown, before), "");
  }
  form.SubState = 1;
  Key(kVkEscape);
  EXPECT_EQ(form.SubState, 0) << "Escape left the mode page alone";
  EXPECT_EQ(form.SubFlag, 0);
  Key(kVkEscape);
  EXPECT_EQ(form.FMode, TScreenMode::smTitle);
  EXPECT_EQ(form.SubState, 0);

  // A key an action has stays the action's.
  form.KeyRotate = kVkF1;
  Key(kVkF1);
  EXPECT_EQ(form.ScreenOnShow(), nullptr);
  EXPECT_EQ(form.SubState, 1) << "F1 as Rotate did not go to the mode page";
  // The pad's help and settings buttons, on the title only.
  form.PadPressed(PadInput::Help);
  EXPECT_NE(form.ScreenOnShow(), nullptr);
  form.PadPressed(PadInput::Start);
  form.PadPressed(PadInput::Settings);
  EXPECT_NE(form.ScreenOnShow(), nullptr);
  form.PadPressed(PadInput::Settings);
  EXPECT_EQ(form.ScreenOnShow(), nullptr);
}

// What the close writes after the settings screen was opened with F3, these
// keys pressed on it and Escape: the file as the close writes it untouched,
// with these lines changed.
std::string WrittenAfter(const std::string& settings, const std::vector<std::uint16_t>& keys,
                         LanguageSources languages = {}) {
  FakePlatform desk;
  desk.settings = settings;
  ManualClock time;
  ScriptedRandom dice;
  TFrm_Main window(desk, time, dice, WindowRole::Play(), languages);
  window.FormCreate();
  window.KeyPressed(kVkF3, false);
  for (const std::uint16_t key : keys) {
    window.KeyPressed(key, false);
    window.KeyReleased();
  }
  window.KeyPressed(kVkEscape, false);
  window.FormClose();
  return desk.settings.value_or("");
}

// The language the Language row goes to from `code` with Right.
std::string LanguageAfter(std::string_view code) {
  const std::vector<std::string_view> codes = LanguageCodes();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == code) {
      return std::string(codes[(i + 1) % codes.size()]);
    }
  }
  return {};
}

TEST_F(MenusTest, TheCloseWritesOnlyWhatTheSettingsScreenChanged) {
  const std::string kept =
      "; the player's own\n[Display]\nLanguage=EN\nScale=2\nFullscreen=0\nOdd=entry\n"
      "[Sound]\nVolume=70\n[Game]\nPauseOnFocusLoss=1\n";
  const std::string untouched = WrittenAfter(kept, {});
  // Every line of the file is there as it was.
  for (std::size_t at = 0, next; at < kept.size(); at = next + 1) {
    next = kept.find('\n', at);
    EXPECT_NE(untouched.find(kept.substr(at, next - at + 1)), std::string::npos)
        << kept.substr(at, next - at);
  }
  constexpr std::uint16_t D = kDownArrow;
  struct Case {
    const char* name;
    std::vector<std::uint16_t> keys;                         // after F3, before Escape
    std::vector<std::pair<std::string, std::string>> lines;  // from, to
  };
  const Case cases[] = {
      {"rows passed over", {D, D, D, D, D, D, D, kUpArrow}, {}},
      {"language", {kRightArrow}, {{"Language=EN", "Language=" + LanguageAfter(kEnglish)}}},
      {"sound", {D, kRightArrow}, {{"Volume=70\n", "Volume=70\nMute=1\n"}}},
      {"volume, by the Left action", {D, D, kDefaultKeyLeft}, {{"Volume=70", "Volume=60"}}},
      {"volume to its end",
       {D, D, kRightArrow, kRightArrow, kRightArrow, kRightArrow},
       {{"Volume=70", "Volume=100"}}},
      {"window size", {D, D, D, kRightArrow}, {{"Scale=2", "Scale=3"}}},
      {"window size round past auto to 4x",
       {D, D, D, kLeftArrow, kLeftArrow, kLeftArrow},
       {{"Scale=2", "Scale=4"}}},
      {"window size auto", {D, D, D, kLeftArrow, kLeftArrow}, {{"Scale=2", "Scale=auto"}}},
      {"full screen, by Return", {D, D, D, D, kReturn}, {{"Fullscreen=0", "Fullscreen=1"}}},
      {"pause on focus loss, by the Down action",
       {kDefaultKeyDown, D, D, D, D, kRightArrow},
       {{"PauseOnFocusLoss=1", "PauseOnFocusLoss=0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string want = untouched;
    for (const auto& [from, to] : c.lines) {
      want.replace(want.find(from), from.size(), to);
    }
    EXPECT_EQ(WrittenAfter(kept, c.keys), want);
  }
}

// What a run was told on its command line is shown, not saved: the file
// keeps its own entries unless the screen changed them.
TEST_F(MenusTest, OneRunChoicesAreShownAndNotSaved) {
  const std::string kept = "[Display]\nLanguage=ja\n[Sound]\nMute=0\n";
  FakePlatform desk;
  desk.settings = kept;
  ManualClock time;
  ScriptedRandom dice;
  TFrm_Main window(desk, time, dice, WindowRole::Play(), {kEnglish});
  window.FormCreate();
  window.ShownAs(ScaleRequest::Fixed(3), true);  // --scale 3 --fullscreen
  EXPECT_EQ(window.TextLanguage, kEnglish);
  window.KeyPressed(kVkF3, false);
  const std::vector<std::string> values = [&] {
    std::vector<std::string> v;
    for (const SettingsRow& row : SettingsRows()) {
      v.push_back(row.value(window));
    }
    return v;
  }();
  EXPECT_EQ(values[0], "English");
  EXPECT_EQ(values[3], "3x");
  EXPECT_EQ(values[4], "On");
  window.KeyPressed(kVkEscape, false);
  window.FormClose();
  EXPECT_NE(desk.settings->find("Language=ja\n"), std::string::npos);
  EXPECT_EQ(desk.settings->find("Scale"), std::string::npos);
  EXPECT_EQ(desk.settings->find("Fullscreen"), std::string::npos);
  EXPECT_NE(
      WrittenAfter("[Display]\nLanguage=EN\n", {kRightArrow}, {kJapanese}).find("Language=en\n"),
      std::string::npos)
      << "a language chosen on the screen is not saved";
}

// Each change is in effect at once: the texts' language, the sound, the
// window's look handed to the platform, the pause on focus loss.
TEST_F(MenusTest, EachChangeTakesEffectAtOnce) {
  Create();
  Key(kVkF3);
  Key(kRightArrow);
  EXPECT_EQ(form.TextLanguage, kEnglish);
  Key(kDownArrow);
  Key(kRightArrow);
  EXPECT_TRUE(form.Sound.Muted);
  const Bitmap off = platform.shown;
  Key(kM);
  EXPECT_FALSE(form.Sound.Muted) << "M and the row are one switch";
  EXPECT_NE(FirstDifference(platform.shown, off), "") << "M's switch not shown";
  const Bitmap windowed = platform.shown;
  form.FullscreenToggled(true);  // F11, which the platform takes
  EXPECT_NE(FirstDifference(platform.shown, windowed), "") << "F11's switch not shown";
  form.FullscreenToggled(false);
  Key(kDownArrow);
  Key(kDownArrow);
  Key(kLeftArrow);
  const DisplayChange scale = form.TakeDisplayChange();
  ASSERT_TRUE(scale.scale);
  EXPECT_EQ(*scale.scale, ScaleRequest::Fixed(4));
  EXPECT_TRUE(form.TakeDisplayChange().Empty()) << "taken once";
  Key(kDownArrow);
  Key(kReturn);
  EXPECT_EQ(form.TakeDisplayChange().fullscreen, true);
  Key(kDownArrow);
  Key(kReturn);
  EXPECT_FALSE(form.PauseOnFocusLoss);
  Key(kDownArrow);
  Key(kReturn);  // Keys
  EXPECT_EQ(form.FMode, TScreenMode::smKeyConfig);
  EXPECT_EQ(form.ScreenOnShow(), nullptr);
  Key(kVkEscape);
  EXPECT_EQ(form.FMode, TScreenMode::smTitle);
}

class PauseMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.FormCreate();
    form.HighScore = 0;
    form.HighScore2 = 0;
  }
  void Key(std::uint16_t key) {
    form.KeyPressed(key, false);
    form.KeyReleased();
  }
  void StartAndScore(bool tenMinutes) {
    form.Btn_RotateClick();
    if (tenMinutes) {
      form.Btn_DownClick();
    }
    form.Btn_RotateClick();
    for (int i = 0; i < 12; ++i) {
      clock.AddSeconds(0.05);
      form.Tick();
    }
    form.PzlField.FScore = 5000;  // more than either best
  }

  FakePlatform platform;
  ManualClock clock;
  DigitDice dice{7};
  ReplayRecorder recorder{dice, kGameVersion};
  TFrm_Main form{platform, clock, dice, WindowRole::PlayAndRecord(recorder)};
};

// Restart and Quit to title end the game as a closed window does: its replay
// kept unfinished, its score no high score. The clock stands meanwhile.
TEST_F(PauseMenuTest, EachRowGoesWhereItSays) {
  struct Case {
    const char* name;
    bool tenMinutes;
    std::vector<std::uint16_t> keys;  // after Escape paused
    TScreenMode mode;                 // where the game is then
    bool paused;
    std::size_t replays;
  };
  const Case cases[] = {
      {"resume", false, {kReturn}, TScreenMode::smEndless, false, 0},
      {"resume by the pause key",
       true,
       {kDownArrow, kVkEscape},
       TScreenMode::smTenMinutes,
       false,
       0},
      {"restart", true, {kDownArrow, kReturn}, TScreenMode::smTenMinutes, false, 1},
      {"the Down action moves no cursor",
       false,
       {kDefaultKeyDown, kReturn},
       TScreenMode::smEndless,
       false,
       0},
      {"settings", true, {kDownArrow, kDownArrow, kReturn}, TScreenMode::smTenMinutes, true, 0},
      {"settings and back",
       true,
       {kDownArrow, kDownArrow, kReturn, kVkEscape},
       TScreenMode::smTenMinutes,
       true,
       0},
      {"quit to title", false, {kUpArrow, kReturn}, TScreenMode::smTitle, false, 1},
      {"the Rotate action takes no row",
       false,
       {kDefaultKeyRotate},
       TScreenMode::smEndless,
       true,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.replays.clear();
    StartAndScore(c.tenMinutes);
    const double left = form.PzlField.FEndTime - form.GameClock.Now();
    Key(kVkEscape);
    ASSERT_TRUE(form.Paused);
    for (const std::uint16_t key : c.keys) {
      clock.AddSeconds(60);
      Key(key);
    }
    EXPECT_EQ(form.FMode, c.mode);
    EXPECT_EQ(form.Paused, c.paused);
    EXPECT_EQ(platform.replays.size(), c.replays);
    if (c.replays > 0) {
      EXPECT_FALSE(platform.replays[0].result.finished);
      EXPECT_EQ(form.PzlField.FScore, 0) << "the game began anew";
    }
    EXPECT_EQ(form.HighScore, 0);
    EXPECT_EQ(form.HighScore2, 0);
    if (c.tenMinutes && c.replays == 0) {
      EXPECT_DOUBLE_EQ(form.PzlField.FEndTime - form.GameClock.Now(), left)
          << "the clock ran during the menu";
    }
    // Back to the title for the next case.
    while (form.Paused) {
      Key(kVkEscape);
    }
    if (IsPlayMode(form.FMode)) {
      Key(kVkEscape);
      Key(kUpArrow);
      Key(kReturn);
    }
    ASSERT_EQ(form.FMode, TScreenMode::smTitle);
  }
}

}  // namespace
}  // namespace veldran::test
