// The text layer of every screen. The box font paints each text as one solid
// white box, so a screen is right when its picture is exactly those boxes over
// what lay under them: each text at its place and size, nothing anywhere else.
#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace veldran::testing {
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

const std::vector<Row> kTitleHead = {{10, 10, 48, "VELDRAN"}};

std::vector<Row> TitleTail() {
  return {{430, 10, 10, "HIGH SCORE"},
          {440, 25, 10, "ENDLESS MODE : 000001234500"},
          {440, 40, 10, "10min.  MODE : 000000067800"}};
}

std::vector<Row> Concat(std::vector<std::vector<Row>> parts) {
  std::vector<Row> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

TEST_F(ScreensTest, TitlePageZeroShowsTheInstructions) {
  form.HighScore = 12345;
  form.HighScore2 = 678;
  const std::vector<Row> page0 = {
      {50, 100, 16, "回転ボタン(J)でゲームスタート"},
      {70, 140, 16, "!=操作説明=!"},
      {220, 140, 16, "!=ゲーム説明=!"},
      {70, 250, 16, "!=得点解説=!"},
      {80, 170, 10, "A..左"},
      {80, 185, 10, "D..右"},
      {80, 200, 10, "S..落下"},
      {80, 215, 10, "W..即時落下"},
      {80, 230, 10, "J..回転(並びを変える)"},
      {220, 170, 10, "三つの数字を 足して7になるように並べるのだ"},
      {220, 185, 10, "7のブロックは 三つ揃えないと消えないのだ"},
      {220, 205, 10, "50ブロック毎に 9回まで スピードが上がるのだ"},
      {80, 280, 10, "基本は (倍率 * 消した組 * 100点)"},
      {80, 295, 10, "連鎖回数が 増えるたびに 倍率が2倍される"},
      {80, 310, 10, "ヴェルドランが出ると 倍率が3倍される"},
      {80, 325, 10, "得点の上限は1000億点らしい"},
      {80, 350, 10, "左ボタン(A)でバージョン情報を表示"},
      {80, 365, 10, "落下ボタン(S)で使用するキーを変更できます"},
      {365, 53, 10, "Ver 0.14"},
  };
  ExpectTexts(Leftovers(20), BlackScreen(), Concat({kTitleHead, page0, TitleTail()}));
}

// The name's box in plain figures, so the layout checks above do not rest on
// the box font alone: 48 points are 64 pixels, seven half-width cells 224.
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

TEST_F(ScreensTest, TitlePageOneShowsTheModesAndOneCursor) {
  form.HighScore = 12345;
  form.HighScore2 = 678;
  form.SubState = 1;
  const std::vector<Row> page1 = {
      {50, 100, 10, "落下ボタンでカーソルを動かして、回転ボタンで決定してください"},
      {130, 140, 10, "<エンドレスモード>"},
      {140, 160, 10, "時間制限のないモードです"},
      {140, 175, 10, "ブロックがリミットを越えない限り続きます"},
      {130, 200, 10, "<10分モード>"},
      {140, 220, 10, "10分の制限時間がついているモードです"},
      {140, 235, 10, "時間内にどれだけ点を取れるかを競います"},
  };
  const struct {
    int subFlag;
    int cursorY;
  } cases[] = {{0, 140}, {1, 200}, {2, 200}, {-1, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subFlag);
    form.SubFlag = c.subFlag;
    const std::vector<Row> cursor = {{115, c.cursorY, 10, "＞"}};
    ExpectTexts(Leftovers(48), BlackScreen(), Concat({kTitleHead, page1, cursor, TitleTail()}));
  }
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

TEST_F(ScreensTest, AboutScreenShowsTheVersionAndTheWayBack) {
  form.FMode = Mode::smAbout;
  Redraw(Leftovers(20));
  // The feedback line's words are ours to choose; it is the fifth text, and
  // it must be one line at size 10 that fits on the screen.
  ASSERT_EQ(font.texts.size(), 6u);
  const std::string feedback = font.texts[4].first;
  EXPECT_EQ(font.texts[4].second, 10);
  EXPECT_LE(90 + BoxFont().Render(feedback, 10).width, kScreenWidth);

  ExpectTexts(Leftovers(20), BlackScreen(),
              {{10, 10, 14, "VELDRAN"},
               {80, 100, 28, "VELDRAN"},
               {45, 35, 10, "ABOUT"},
               {300, 120, 10, "Version 0.14      (2002年8月版)"},
               {90, 160, 10, feedback},
               {90, 250, 10, "回転ボタン(J)でタイトルに戻ります"}});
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
  form.PzlField.FEndTime = clock.now + c.secondsLeft / 86400.0;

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
    [](const auto& info) { return std::string(info.param.name); });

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
  clock.AdvanceSeconds(61);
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
}  // namespace veldran::testing
