// The text layer of every screen, the heading of a game, and the hand-over of
// the finished frame.
#include <span>
#include <string>
#include <string_view>

#include "board_geometry.h"
#include "catalogue.h"
#include "formats.h"
#include "hall_of_fame.h"
#include "key_names.h"
#include "main_form.h"
#include "version.h"

namespace veldran {
namespace {

struct TextRow {
  int x;
  int y;
  int size;
  const char* text;
};

constexpr const char* kName = kGameName.data();
constexpr TextRow kTitleName = {10, 10, 48, kName};

// The title page and the about screen show the version in fixed texts of
// their own; these keep them from falling out of step with kGameVersion.
constexpr TextRow kTitleVersion = {365, 53, 10, "Ver 0.14"};
// TRANSLATORS: the version and the six blanks before the parenthesis stay.
constexpr TextRow kAboutVersion = {300, 120, 10, N_("Version 0.14      (2002年8月版)")};
constexpr bool ShowsVersion(std::string_view text, std::string_view label) {
  const std::size_t end = label.size() + kGameVersion.size();
  return text.starts_with(label) && text.substr(label.size()).starts_with(kGameVersion) &&
         (text.size() == end || text[end] == ' ');
}
static_assert(ShowsVersion(kTitleVersion.text, "Ver "),
              "change the title page's version text with the version");
static_assert(ShowsVersion(kAboutVersion.text, "Version "),
              "change the about screen's version text with the version");

constexpr TextRow kTitlePage0[] = {
    {50, 100, 16, N_("回転ボタン(J)でゲームスタート")},
    {70, 140, 16, N_("!=操作説明=!")},
    {220, 140, 16, N_("!=ゲーム説明=!")},
    {70, 250, 16, N_("!=得点解説=!")},
    {80, 170, 10, N_("A..左")},
    {80, 185, 10, N_("D..右")},
    {80, 200, 10, N_("S..落下")},
    {80, 215, 10, N_("W..即時落下")},
    {80, 230, 10, N_("J..回転(並びを変える)")},
    {220, 170, 10, N_("三つの数字を 足して7になるように並べるのだ")},
    {220, 185, 10, N_("7のブロックは 三つ揃えないと消えないのだ")},
    {220, 205, 10, N_("50ブロック毎に 9回まで スピードが上がるのだ")},
    {80, 280, 10, N_("基本は (倍率 * 消した組 * 100点)")},
    {80, 295, 10, N_("連鎖回数が 増えるたびに 倍率が2倍される")},
    // TRANSLATORS: a VELDRAN is a line of three 7s.
    {80, 310, 10, N_("ヴェルドランが出ると 倍率が3倍される")},
    {80, 325, 10, N_("得点の上限は1000億点らしい")},
    {80, 350, 10, N_("左ボタン(A)でバージョン情報を表示")},
    {80, 365, 10, N_("落下ボタン(S)で使用するキーを変更できます")},
    kTitleVersion,
    // The one line of ours on the design's screens: the ways to our own.
    {80, 455, 10, N_("F1 ヘルプ   F2 記録   F3 設定")},
};

constexpr TextRow kTitlePage1[] = {
    {50, 100, 10, N_("落下ボタンでカーソルを動かして、回転ボタンで決定してください")},
    {130, 140, 10, N_("<エンドレスモード>")},
    {140, 160, 10, N_("時間制限のないモードです")},
    {140, 175, 10, N_("ブロックがリミットを越えない限り続きます")},
    {130, 200, 10, N_("<10分モード>")},
    {140, 220, 10, N_("10分の制限時間がついているモードです")},
    {140, 235, 10, N_("時間内にどれだけ点を取れるかを競います")},
};
constexpr TextRow kHighScoreHeading = {430, 10, 10, "HIGH SCORE"};
constexpr const char* kEndlessScoreLabel = "ENDLESS MODE : ";
constexpr const char* kTenMinutesScoreLabel = "10min.  MODE : ";

// TRANSLATORS: the cursor, left of the chosen mode.
constexpr TextRow kCursorEndless = {115, 140, 10, N_("＞")};
constexpr TextRow kCursorTenMinutes = {115, 200, 10, N_("＞")};

constexpr TextRow kAboutScreen[] = {
    {10, 10, 14, kName},
    {80, 100, 28, kName},
    {45, 35, 10, "ABOUT"},
    kAboutVersion,
    // The team by its name: an address the project does not have is not made up.
    {90, 160, 10, N_("ご意見・ご感想は The VELDRAN developers まで")},
    {90, 250, 10, N_("回転ボタン(J)でタイトルに戻ります")},
};

// Below the status panel of a watched replay that is paused.
constexpr TextRow kReplayPaused = {232, 245, 10, N_("一時停止中")};
// How far the position lines move down when the play information takes
// their rows: clear of its last line, the chain's.
constexpr int kReplayLinesBelowPlayInfo = 150;

// Drawn once when a game starts; nothing in the game covers it.
constexpr TextRow kPlayHeading = {10, 10, 15, kName};
constexpr TextRow kEndlessHeading = {45, 35, 10, "ENDLESS MODE"};
constexpr TextRow kTenMinutesHeading = {45, 35, 10, "10min. MODE"};

// The prompt is the action's label followed by the request; each is whole
// here, so that a translation can put the action where its language wants it.
constexpr const char* kKeyPrompts[] = {
    // TRANSLATORS: asked for each action in turn: Left, Down, Right, Drop
    // and Rotate, named as on the title page's key lines.
    N_("左ボタンに設定するキーを押してください"),
    N_("落下ボタンに設定するキーを押してください"),
    N_("右ボタンに設定するキーを押してください"),
    N_("即時落下ボタンに設定するキーを押してください"),
    N_("回転ボタンに設定するキーを押してください"),
};
// For a capture step beyond the five actions, which the game never reaches.
constexpr const char* kUnknownKeyPrompt = N_("!エラー!ボタンに設定するキーを押してください");

// The design's texts that name a key, and the same with the keys in use,
// drawn instead once a key they name is not the default.
struct KeyedText {
  std::string_view text;
  const char* withKeys;
  std::uint16_t TFrm_Main::*first;
  std::uint16_t firstDefault;
  std::uint16_t TFrm_Main::*second = nullptr;
  std::uint16_t secondDefault = 0;
};
const KeyedText kKeyedTexts[] = {
    // TRANSLATORS: %1 (and %2) name the keys in use, once they differ from
    // the defaults the texts beside these name.
    {"回転ボタン(J)でゲームスタート", N_("回転ボタン(%1)でゲームスタート"), &TFrm_Main::KeyRotate,
     kDefaultKeyRotate},
    {"A..左", N_("%1..左"), &TFrm_Main::KeyLeft, kDefaultKeyLeft},
    {"D..右", N_("%1..右"), &TFrm_Main::KeyRight, kDefaultKeyRight},
    {"S..落下", N_("%1..落下"), &TFrm_Main::KeyDown, kDefaultKeyDown},
    {"W..即時落下", N_("%1..即時落下"), &TFrm_Main::KeyDown2, kDefaultKeyDown2},
    {"J..回転(並びを変える)", N_("%1..回転(並びを変える)"), &TFrm_Main::KeyRotate,
     kDefaultKeyRotate},
    {"左ボタン(A)でバージョン情報を表示", N_("左ボタン(%1)でバージョン情報を表示"),
     &TFrm_Main::KeyLeft, kDefaultKeyLeft},
    {"落下ボタン(S)で使用するキーを変更できます", N_("落下ボタン(%1)で使用するキーを変更できます"),
     &TFrm_Main::KeyDown, kDefaultKeyDown},
    {"落下ボタンでカーソルを動かして、回転ボタンで決定してください",
     N_("落下ボタン(%1)で選んで、回転ボタン(%2)で決定してください"), &TFrm_Main::KeyDown,
     kDefaultKeyDown, &TFrm_Main::KeyRotate, kDefaultKeyRotate},
    {"回転ボタン(J)でタイトルに戻ります", N_("回転ボタン(%1)でタイトルに戻ります"),
     &TFrm_Main::KeyRotate, kDefaultKeyRotate},
};

void Draw(Canvas& c, const TextRow& row, std::string_view language) {
  c.FontSize = row.size;
  c.TextOut(row.x, row.y, Translate(language, row.text));
}

// The rows, each naming the keys in use where it names a key.
void DrawKeyed(Canvas& c, std::span<const TextRow> rows, const TFrm_Main& form) {
  for (const TextRow& row : rows) {
    c.FontSize = row.size;
    c.TextOut(row.x, row.y, form.KeyText(row.text));
  }
}

}  // namespace

void TFrm_Main::ClearScreen(Canvas& c, int fromX) {
  c.BrushColor = kBlack;
  c.FillRect(fromX, 0, kScreenWidth, kScreenHeight);
  c.FontColor = kWhite;
}

void TFrm_Main::DrawPlayHeading(Canvas& c) const {
  ClearScreen(c);
  Draw(c, kPlayHeading, TextLanguage);
  Draw(c, FMode == TScreenMode::smTenMinutes ? kTenMinutesHeading : kEndlessHeading, TextLanguage);
}

void TFrm_Main::RefleshText() {
  if (!Drawing()) {
    return;
  }
  textOwed_ = quietTick_;
  if (quietTick_) {
    return;
  }
  DrawTexts(BackBuffer->canvas);
  if (screen_) {
    screen_->Draw(BackBuffer->canvas);
  }
  HandOver();
}

void TFrm_Main::DrawTexts(Canvas& c) const {
  switch (FMode) {
    case TScreenMode::smTitle:
      DrawTitle(c);
      break;
    case TScreenMode::smKeyConfig:
      DrawKeyConfig(c);
      break;
    case TScreenMode::smAbout:
      DrawAbout(c);
      break;
    default:
      DrawStatusPanel(c);
      break;
  }
}

// Everything a frame shows, as the changes drawn one by one would have left
// it: the heading and the board of a game, the texts, the screen of our own
// on show (the pause among them).
void TFrm_Main::ShowCurrentScreen() {
  drawingAsked_ = true;
  Canvas& c = BackBuffer->canvas;
  if (IsPlayMode(FMode)) {
    DrawPlayHeading(c);
    if (boardShown_) {
      DrawBoard(c);
    }
  }
  DrawTexts(c);
  if (screen_) {
    screen_->Draw(c);
  }
  HandOver();
  drawingAsked_ = false;
}

// The title's first page, with every character a high score can show, in
// the language known before the settings file is read.
void TFrm_Main::PrepareFirstScreen(TextRasterizer& font) const {
  const std::string_view language = languages_.BeforeSettings();
  for (const TextRow& row : kTitlePage0) {
    font.Render(Translate(language, row.text), row.size);
  }
  font.Render(kTitleName.text, kTitleName.size);
  font.Render(kHighScoreHeading.text, kHighScoreHeading.size);
  font.Render(std::string(kEndlessScoreLabel) + kTenMinutesScoreLabel + "0123456789-", 10);
}

std::string TFrm_Main::KeyText(const char* text) const {
  for (const KeyedText& keyed : kKeyedTexts) {
    if (keyed.text != text) {
      continue;
    }
    const bool second = keyed.second != nullptr;
    if (this->*keyed.first == keyed.firstDefault &&
        (!second || this->*keyed.second == keyed.secondDefault)) {
      break;
    }
    return FillIn(Translate(TextLanguage, keyed.withKeys),
                  KeyName(this->*keyed.first, TextLanguage),
                  second ? KeyName(this->*keyed.second, TextLanguage) : std::string());
  }
  return std::string(Translate(TextLanguage, text));
}

void TFrm_Main::DrawTitle(Canvas& c) const {
  ClearScreen(c);
  Draw(c, kTitleName, TextLanguage);
  if (SubState == 0) {
    DrawKeyed(c, kTitlePage0, *this);
  } else {
    DrawKeyed(c, kTitlePage1, *this);
    Draw(c, SubFlag == 0 ? kCursorEndless : kCursorTenMinutes, TextLanguage);
  }
  Draw(c, kHighScoreHeading, TextLanguage);
  c.TextOut(440, 25, kEndlessScoreLabel + ScoreText(HighScore));
  c.TextOut(440, 40, kTenMinutesScoreLabel + ScoreText(HighScore2));
}

void TFrm_Main::DrawKeyConfig(Canvas& c) const {
  ClearScreen(c);
  const bool known = SubState >= 0 && SubState < static_cast<int>(std::size(kKeyPrompts));
  c.TextOut(10, 10, Translate(TextLanguage, N_("キー変更モード")));
  c.TextOut(80, 100, Translate(TextLanguage, known ? kKeyPrompts[SubState] : kUnknownKeyPrompt));
  if (SubFlag != 0) {
    c.TextOut(80, 120, Translate(TextLanguage, N_("キーが重複しています")));
  }
  // The key the action has now, once it is not the default the title
  // names; in the capture's order: Left, Down, Right, Down2, Rotate.
  const std::uint16_t now[] = {KeyLeft, KeyDown, KeyRight, KeyDown2, KeyRotate};
  const std::uint16_t defaults[] = {kDefaultKeyLeft, kDefaultKeyDown, kDefaultKeyRight,
                                    kDefaultKeyDown2, kDefaultKeyRotate};
  if (known && now[SubState] != defaults[SubState]) {
    // TRANSLATORS: the key the action asked for has now.
    c.TextOut(80, 145,
              FillIn(Translate(TextLanguage, N_("現在のキー: %1")),
                     KeyName(now[SubState], TextLanguage)));
  }
}

void TFrm_Main::DrawAbout(Canvas& c) const {
  ClearScreen(c);
  DrawKeyed(c, kAboutScreen, *this);
}

void TFrm_Main::DrawStatusPanel(Canvas& c) const {
  ClearScreen(c, kPanelLeft);
  const bool tenMinutes = FMode == TScreenMode::smTenMinutes;
  c.FontSize = 10;
  c.TextOut(232, 90, "SCORE: " + ScoreText(PzlField.FScore));
  if (PzlField.FPending > 0) {
    c.TextOut(232, 120, "      + " + PendingText(PzlField.FPending));
  }
  if (tenMinutes) {
    c.TextOut(232, 75, "HIGH : " + ScoreText(HighScore2));
    c.TextOut(232, 150, "TIME : " + RemainingTimeText(PzlField.FEndTime - GameClock.Now()));
  } else {
    c.TextOut(232, 75, "HIGH : " + ScoreText(HighScore));
  }
  c.TextOut(232, 200, "BLOCK:   " + UnsignedText(PzlField.FBlockCount));
  if (PlayInfo) {
    DrawPlayInfo(c);
  }
  if (role_.MarksReplay()) {
    c.TextOut(232, 40, "REPLAY " + std::to_string(replaySpeed_) + "x");
    if (replayPosition_) {
      // Below the play information when that is shown in the same rows.
      const int below = PlayInfo ? kReplayLinesBelowPlayInfo : 0;
      c.TextOut(232, 230 + below,
                GameLength(replayPosition_->ticks) + " / " + GameLength(replayPosition_->length) +
                    "  " + std::to_string(replaySpeed_) + "x");
      if (replayPosition_->paused) {
        TextRow paused = kReplayPaused;
        paused.y += below;
        Draw(c, paused, TextLanguage);
      }
    }
  }
  if (PzlField.FGameOver) {
    Draw(c, {100, 130, 40, "GAME OVER"}, TextLanguage);
    const std::int32_t best = tenMinutes ? HighScore2 : HighScore;
    if (PzlField.FScore > best) {
      Draw(c, {140, 190, 20, "HIGH SCORE!!"}, TextLanguage);
    }
  }
}

// The window keeps what it was shown, so it takes over only what was drawn
// since; the back buffer starts noting afresh.
void TFrm_Main::HandOver() {
  pictures_.ShowPicture(*BackBuffer);
  BackBuffer->ForgetDrawn();
}

}  // namespace veldran
