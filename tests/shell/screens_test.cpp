// The rules of the text layer that the golden pictures of the screens do not
// explain: what a screen may take from an earlier frame, the states the screen
// tour never shows, and the cell sizes in plain figures. The box font paints
// each text as one solid white box, so a screen is right when its picture is
// exactly those boxes over what lay under them: each text at its place and
// size, nothing anywhere else.
#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "shell_fixture.h"
#include "text_layout.h"
#include "utf8.h"

namespace veldran::test {
namespace {

using Mode = TScreenMode;

struct Row {
  int x;
  int y;
  int size;
  std::string text;
};

constexpr Rgb kLeftover = 0x3366CC;  // what an earlier frame left in the buffer

Bitmap BlackScreen() {
  return Bitmap(kScreenWidth, kScreenHeight);
}

void PaintBox(Bitmap& picture, const Row& row) {
  const TextMask box = BoxFont().Render(row.text, row.size);
  picture.canvas.BrushColor = kWhite;
  picture.canvas.FillRect(row.x, row.y, row.x + box.width, row.y + box.height);
}

class ScreensTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Create();
    form.BackBuffer->canvas.Font = &font;
  }

  // The back buffer as an earlier frame may leave it: other pixels, and a
  // brush and font colour that the screen must not rely on.
  Bitmap Leftovers(int fontSize) {
    Bitmap before = *form.BackBuffer;
    before.canvas.BrushColor = kLeftover;
    before.canvas.FillRect(0, 0, kScreenWidth, kScreenHeight);
    before.canvas.FontColor = kRed;
    before.canvas.FontSize = fontSize;
    return before;
  }

  // The back buffer cleared to black, drawing with the window's canvas state.
  Bitmap Blank() {
    Bitmap before = *form.BackBuffer;
    before.canvas.BrushColor = kBlack;
    before.canvas.FillRect(0, 0, kScreenWidth, kScreenHeight);
    return before;
  }

  void Redraw(const Bitmap& before) {
    *form.BackBuffer = before;
    font.texts.clear();
    form.RefleshText();
  }

  // Draws the current screen over `before` and expects exactly `rows`, in
  // this order, over `background`; then each row alone, which pins every text
  // to its own place even where two texts have boxes of the same size.
  void ExpectTexts(const Bitmap& before, const Bitmap& background, const std::vector<Row>& rows) {
    font.only.reset();
    Redraw(before);
    Bitmap all = background;
    std::vector<RecordingBoxFont::Drawn> drawn;
    for (const Row& row : rows) {
      PaintBox(all, row);
      drawn.emplace_back(row.text, row.size);
    }
    EXPECT_EQ(FirstDifference(platform.shown, all), "");
    EXPECT_EQ(font.texts, drawn);

    for (const Row& row : rows) {
      SCOPED_TRACE(row.text);
      font.only = RecordingBoxFont::Drawn(row.text, row.size);
      Redraw(before);
      Bitmap alone = background;
      PaintBox(alone, row);
      EXPECT_EQ(FirstDifference(platform.shown, alone), "");
    }
    font.only.reset();
  }

  RecordingBoxFont font;
};

// The title and about screens set every size and colour they use, so they come
// out the same whatever an earlier frame left in the buffer and the canvas.
TEST_F(ScreensTest, TitleAndAboutScreensTakeNothingFromTheFrameBefore) {
  form.HighScore = 12345;
  form.HighScore2 = 678;
  const struct {
    const char* name;
    Mode mode;
    int subState;
    int subFlag;
  } screens[] = {{"instructions", Mode::smTitle, 0, 0},
                 {"modes, endless", Mode::smTitle, 1, 0},
                 {"modes, ten minutes", Mode::smTitle, 1, 1},
                 {"about", Mode::smAbout, 0, 0}};
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    form.FMode = s.mode;
    form.SubState = s.subState;
    form.SubFlag = s.subFlag;
    Redraw(Blank());
    const Bitmap onBlack = platform.shown;
    const auto textsOnBlack = font.texts;
    for (const int size : {10, 20, 48}) {
      Redraw(Leftovers(size));
      EXPECT_EQ(FirstDifference(platform.shown, onBlack), "") << "after size " << size;
      EXPECT_EQ(font.texts, textsOnBlack);
    }
  }
}

// The name's box in plain figures, so the cell rule that the box font and the
// real face share is pinned in numbers, not only by pictures: 48 points are
// 64 pixels, seven half-width cells 224.
TEST_F(ScreensTest, TitleNameIsSixtyFourPixelsHighAndTwoHundredTwentyFourWide) {
  form.RefleshText();
  const Bitmap& shown = platform.shown;
  EXPECT_EQ(shown.Pixel(10, 10), kWhite);
  EXPECT_EQ(shown.Pixel(233, 73), kWhite);
  EXPECT_EQ(shown.Pixel(9, 40), kBlack);
  EXPECT_EQ(shown.Pixel(234, 40), kBlack);
  EXPECT_EQ(shown.Pixel(100, 9), kBlack);
  EXPECT_EQ(shown.Pixel(100, 74), kBlack);
}

// Any flag but 0 selects the ten-minute mode: the cursor stands on its line,
// and only there.
TEST_F(ScreensTest, ModePageCursorMarksTenMinutesForAnyFlagButZero) {
  form.SubState = 1;
  font.only = RecordingBoxFont::Drawn("＞", 10);
  const auto cursorOnly = [&](int subFlag) {
    form.SubFlag = subFlag;
    Redraw(Blank());
    return platform.shown;
  };
  Bitmap onEndless = BlackScreen();
  PaintBox(onEndless, {115, 140, 10, "＞"});
  Bitmap onTenMinutes = BlackScreen();
  PaintBox(onTenMinutes, {115, 200, 10, "＞"});

  EXPECT_EQ(FirstDifference(cursorOnly(0), onEndless), "");
  for (const int subFlag : {1, 2, -1}) {
    EXPECT_EQ(FirstDifference(cursorOnly(subFlag), onTenMinutes), "") << "flag " << subFlag;
  }
  font.only.reset();
}

TEST_F(ScreensTest, CursorMoveRedrawsThePageWithoutTheOldCursor) {
  form.Btn_RotateClick();  // to page 1
  ASSERT_EQ(platform.shown.Pixel(115, 140), kWhite);
  form.Btn_DownClick();
  EXPECT_EQ(platform.shown.Pixel(115, 140), kBlack);
  EXPECT_EQ(platform.shown.Pixel(115, 200), kWhite);
  form.Btn_DownClick();
  EXPECT_EQ(platform.shown.Pixel(115, 140), kWhite);
  EXPECT_EQ(platform.shown.Pixel(115, 200), kBlack);
}

// The screen sets no size of its own: it is only ever entered from title page
// 0, which leaves 10 (13-pixel cells), and it must keep drawing at that size.
TEST_F(ScreensTest, KeyConfigurationAsksForTheKeyOfEachAction) {
  const struct {
    int subState;
    int subFlag;
    const char* label;
    int promptWidth;  // label plus 18 full-width characters, 6.5 pixels a half cell
  } cases[] = {
      {0, 0, "左", 247},        {1, 0, "落下", 260}, {2, 0, "右", 247},
      {3, 0, "即時落下", 286},  {4, 0, "回転", 260}, {5, 0, "!エラー!", 286},
      {-1, 0, "!エラー!", 286}, {2, 1, "右", 247},   {4, 3, "回転", 260},
  };
  form.FMode = Mode::smKeyConfig;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    form.SubState = c.subState;
    form.SubFlag = c.subFlag;
    std::vector<Row> rows = {
        {10, 10, 10, "キー変更モード"},
        {80, 100, 10, std::string(c.label) + "ボタンに設定するキーを押してください"}};
    if (c.subFlag != 0) {
      rows.push_back({80, 120, 10, "キーが重複しています"});
    }
    ExpectTexts(Leftovers(10), BlackScreen(), rows);

    font.only.reset();
    Redraw(Leftovers(10));
    const Bitmap& shown = platform.shown;
    EXPECT_EQ(shown.Pixel(80 + c.promptWidth - 1, 112), kWhite);
    EXPECT_EQ(shown.Pixel(80 + c.promptWidth, 100), kBlack);
    EXPECT_EQ(shown.Pixel(80, 113), kBlack);
  }
}

// The feedback line's words are ours to choose; it is the fifth text, and it
// must be one line at size 10 that fits on the screen.
TEST_F(ScreensTest, AboutScreenFeedbackLineFitsOnTheScreen) {
  form.FMode = Mode::smAbout;
  Redraw(Leftovers(20));
  ASSERT_EQ(font.texts.size(), 6u);
  const std::string feedback = font.texts[4].first;
  EXPECT_EQ(font.texts[4].second, 10);
  EXPECT_EQ(feedback.find('\n'), std::string::npos);
  EXPECT_LE(90 + BoxFont().Render(feedback, 10).width, kScreenWidth);
}

// --- The play screen's status panel -----------------------------------------

constexpr std::int32_t kBestEndless = 500;
constexpr std::int32_t kBestTenMinutes = 700;

struct PanelCase {
  const char* name;
  Mode mode;
  std::int32_t score;
  std::int32_t pending;
  double secondsLeft;
  bool gameOver;
  std::vector<Row> rows;
};

const Row kGameOver = {100, 130, 40, "GAME OVER"};
const Row kNewBest = {140, 190, 20, "HIGH SCORE!!"};
const Row kBlock42 = {232, 200, 10,
                      "BLOCK:   "
                      "        42"};
const Row kHighEndless = {232, 75, 10, "HIGH : 000000050000"};
const Row kHighTen = {232, 75, 10, "HIGH : 000000070000"};

Row ScoreRow(const char* digits) {
  return {232, 90, 10, std::string("SCORE: ") + digits};
}

// Failures name the case rather than dump its bytes.
void PrintTo(const PanelCase& c, std::ostream* os) {
  *os << c.name;
}

class PanelTest : public ScreensTest, public ::testing::WithParamInterface<PanelCase> {};

// Left of x = 213 lie the heading and the board, which the panel must leave
// alone; only the finished game's two texts reach over them.
TEST_P(PanelTest, DrawsTheStatusLinesRightOfTheBoard) {
  const PanelCase& c = GetParam();
  form.FMode = c.mode;
  form.HighScore = kBestEndless;
  form.HighScore2 = kBestTenMinutes;
  form.PzlField.FScore = c.score;
  form.PzlField.FPending = c.pending;
  form.PzlField.FBlockCount = 42;
  form.PzlField.FGameOver = c.gameOver;
  form.PzlField.FEndTime = clock.Now() + c.secondsLeft / 86400.0;

  const Bitmap before = Leftovers(40);
  Bitmap background = before;
  background.canvas.BrushColor = kBlack;
  background.canvas.FillRect(213, 0, kScreenWidth, kScreenHeight);
  ExpectTexts(before, background, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Panel, PanelTest,
    ::testing::ValuesIn(std::vector<PanelCase>{
        {"Endless",
         Mode::smEndless,
         123,
         0,
         0,
         false,
         {ScoreRow("000000012300"), kHighEndless, kBlock42}},
        {"EndlessPending",
         Mode::smEndless,
         123,
         45,
         0,
         false,
         {ScoreRow("000000012300"),
          {232, 120, 10,
           "      + "
           "        4500"},
          kHighEndless,
          kBlock42}},
        {"NegativePendingIsNotShown",
         Mode::smEndless,
         123,
         -3,
         0,
         false,
         {ScoreRow("000000012300"), kHighEndless, kBlock42}},
        {"TenMinutes",
         Mode::smTenMinutes,
         123,
         0,
         600,
         false,
         {ScoreRow("000000012300"), kHighTen, {232, 150, 10, "TIME : 10:00"}, kBlock42}},
        {"TenMinutesPending",
         Mode::smTenMinutes,
         0,
         1,
         65.4,
         false,
         {ScoreRow("000000000000"),
          {232, 120, 10,
           "      + "
           "         100"},
          kHighTen,
          {232, 150, 10, "TIME : 01:05"},
          kBlock42}},
        {"EndlessOverEqualToBest",
         Mode::smEndless,
         kBestEndless,
         0,
         0,
         true,
         {ScoreRow("000000050000"), kHighEndless, kBlock42, kGameOver}},
        {"EndlessOverOneAboveBest",
         Mode::smEndless,
         kBestEndless + 1,
         0,
         0,
         true,
         {ScoreRow("000000050100"), kHighEndless, kBlock42, kGameOver, kNewBest}},
        {"TenMinutesOverPastDeadline",
         Mode::smTenMinutes,
         kBestTenMinutes,
         0,
         -2.5,
         true,
         {ScoreRow("000000070000"), kHighTen, {232, 150, 10, "TIME : 00:02"}, kBlock42, kGameOver}},
        // 600 beats the endless best but not the ten-minute one, and back.
        {"TenMinutesOverBelowItsOwnBest",
         Mode::smTenMinutes,
         600,
         0,
         -1,
         true,
         {ScoreRow("000000060000"), kHighTen, {232, 150, 10, "TIME : 00:01"}, kBlock42, kGameOver}},
        {"EndlessOverAboveItsOwnBest",
         Mode::smEndless,
         600,
         0,
         0,
         true,
         {ScoreRow("000000060000"), kHighEndless, kBlock42, kGameOver, kNewBest}},
        {"TenMinutesOverOneAboveBest",
         Mode::smTenMinutes,
         kBestTenMinutes + 1,
         0,
         -1,
         true,
         {ScoreRow("000000070100"),
          kHighTen,
          {232, 150, 10, "TIME : 00:01"},
          kBlock42,
          kGameOver,
          kNewBest}},
    }),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(ScreensTest, PanelClearRemovesThePendingLineOfThePreviousFrame) {
  form.FMode = Mode::smEndless;
  form.PzlField.FPending = 45;
  form.RefleshText();
  // "      + " and twelve places: 20 half cells of 6.5 pixels.
  ASSERT_EQ(platform.shown.Pixel(232, 120), kWhite);
  ASSERT_EQ(platform.shown.Pixel(232 + 129, 132), kWhite);
  form.PzlField.FPending = 0;
  form.RefleshText();
  EXPECT_EQ(platform.shown.Pixel(232, 120), kBlack);
  EXPECT_EQ(platform.shown.Pixel(232 + 129, 132), kBlack);
}

// A tick on which the game does not step redraws only the texts, and the
// time left must still move on.
TEST_F(ScreensTest, TimeLineFollowsTheClockOnTicksWithoutAGameStep) {
  StartGame(true);
  clock.AddSeconds(61);
  font.texts.clear();
  Tick();
  ASSERT_EQ(form.PzlField.FWaitCount, 1);  // no step was taken
  EXPECT_NE(
      std::find(font.texts.begin(), font.texts.end(), RecordingBoxFont::Drawn("TIME : 08:59", 10)),
      font.texts.end());
}

// The platform may have the face render these while SDL starts, so that the
// first screen finds every glyph ready, whatever the high scores.
TEST_F(ScreensTest, FirstScreenFindsEveryGlyphPreparedBeforehand) {
  RecordingBoxFont prepared;
  form.PrepareFirstScreen(prepared);
  std::set<std::pair<char32_t, int>> ready;
  for (const auto& [text, size] : prepared.texts) {
    for (const char32_t c : DecodeUtf8(text)) {
      ready.emplace(c, size);
    }
  }
  for (const std::int32_t best : {0, 100, -42, 1'234'567'890}) {
    SCOPED_TRACE(best);
    form.HighScore = best;
    form.HighScore2 = -best;
    font.texts.clear();
    form.RefleshText();
    ASSERT_FALSE(font.texts.empty());
    for (const auto& [text, size] : font.texts) {
      for (const char32_t c : DecodeUtf8(text)) {
        EXPECT_TRUE(ready.contains({c, size})) << "U+" << std::hex << static_cast<unsigned>(c)
                                               << " at " << std::dec << size << " in " << text;
      }
    }
  }
}

// The window takes over only what was drawn since the last hand-over: what is
// drawn afterwards stays in the back buffer until the next one.
TEST_F(ScreensTest, WindowShowsTheHandedOverFrameUntilTheNextHandOver) {
  form.FMode = Mode::smEndless;
  const int before = platform.handOvers;
  form.RefleshText();
  EXPECT_EQ(platform.handOvers, before + 1);
  EXPECT_EQ(FirstDifference(platform.shown, *form.BackBuffer), "");
  EXPECT_TRUE(form.BackBuffer->Drawn().empty());

  const Bitmap handedOver = platform.shown;
  form.BackBuffer->canvas.BrushColor = kLeftover;
  form.BackBuffer->canvas.FillRect(0, 0, kScreenWidth, kScreenHeight);
  EXPECT_EQ(FirstDifference(platform.shown, handedOver), "");
  form.RefleshText();
  EXPECT_EQ(FirstDifference(platform.shown, *form.BackBuffer), "");
}

}  // namespace
}  // namespace veldran::test
