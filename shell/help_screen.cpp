// The help screen's page.
#include "help_screen.h"

#include <string>

#include "bitmap.h"
#include "catalogue.h"
#include "key_names.h"
#include "main_form.h"
#include "pause_screen.h"

namespace veldran {
namespace {

// Draws the help page from two tables and answers the input that closes it. The fixed lines carry
// their own pixel positions, while the action lines are stacked by Draw with the key each action
// has at that moment. Both tables hold untranslated text marked with N_, which Draw translates on
// each call into the form's current language.
struct Line {
  int x;
  int y;
  const char* text;
};

constexpr int kLeft = 30;
constexpr int kIndent = 50;
constexpr int kRight = 330;
// Action rows start at x 50 and this column at 350, so a translated action with its key name has
// 300 pixels before it runs into the pad's lines.
constexpr int kRightIndent = 350;
constexpr int kStep = 16;

// The five actions, in the title page's order, each with the key it has now.
struct ActionLine {
  const char* label;
  // Names the form's field rather than a key code, so a reassigned key shows the next time the
  // page is drawn.
  std::uint16_t TFrm_Main::*key;
};
constexpr ActionLine kActions[] = {
    // TRANSLATORS: an action and its key, %1 the key's name.
    {N_("左: %1"), &TFrm_Main::KeyLeft},
    {N_("右: %1"), &TFrm_Main::KeyRight},
    {N_("落下: %1"), &TFrm_Main::KeyDown},
    {N_("即時落下: %1"), &TFrm_Main::KeyDown2},
    {N_("回転(並びを変える): %1"), &TFrm_Main::KeyRotate},
};

constexpr Line kFixed[] = {
    {kLeft, 45, N_("操作")},
    {kRight, 45, N_("パッド")},
    {kRightIndent, 65, N_("十字キー左・右・下: 左・右・落下")},
    {kRightIndent, 81, N_("左スティック: 十字キーと同じ")},
    {kRightIndent, 97, N_("十字キー上: 即時落下")},
    {kRightIndent, 113, N_("A・B: 回転、決定")},
    {kRightIndent, 129, N_("Start: ポーズ・再開")},
    {kRightIndent, 145, N_("Back: ヘルプ (タイトルで)")},
    {kRightIndent, 161, N_("Y: 設定 (タイトルで)")},
    {kRightIndent, 177, N_("X: 記録 (タイトルで)")},
    {kLeft, 190, N_("そのほかのキー")},
    {kIndent, 210, N_("Esc / Pause: ポーズ・再開、前の画面に戻る")},
    {kIndent, 226, N_("F11 / Alt+Enter: 全画面表示の切り替え")},
    {kIndent, 242, N_("M: 音を消す・戻す")},
    {kIndent, 258, N_("F1: ヘルプ   F2: 記録   F3: 設定 (タイトルで)")},
    {kIndent, 274, N_("ポーズ中: ↑↓で選んでEnter (再開・やり直す・設定・タイトルへ)")},
    {kIndent, 290, N_("リプレイ再生中: ←→ 速さ   Pause 一時停止   Esc 終了")},
    {kIndent, 306,
     // TRANSLATORS: the replay viewer's seek keys; "," and "." step while paused.
     N_("PgUp/PgDn: 10秒戻る・進む   Home: 最初へ   , .: 前・次のピース (一時停止中)")},
    {kLeft, 330, N_("ファイル")},
    {kLeft, 450, N_("Escで戻る")},
};

}  // namespace

void HelpScreen::Draw(Canvas& c) const {
  const std::string_view language = form_.TextLanguage;
  StartOwnScreen(c, Translate(language, N_("ヘルプ")), 10);
  for (const Line& line : kFixed) {
    c.TextOut(line.x, line.y, Translate(language, line.text));
  }
  // Five rows land at 65, 81, 97, 113 and 129, level with the pad lines in kFixed and clear of the
  // heading at 190.
  int y = 65;
  for (const ActionLine& action : kActions) {
    c.TextOut(kIndent, y,
              FillIn(Translate(language, action.label), KeyName(form_.*action.key, language)));
    y += kStep;
  }
  const std::string settings = form_.SettingsFilePath();
  const std::string replays = form_.ReplayFolderPath();
  // TRANSLATORS: %1 is the settings file's path.
  c.TextOut(kIndent, 350, FillIn(Translate(language, N_("設定: %1")), settings));
  // TRANSLATORS: %1 is the folder the replays are kept in.
  c.TextOut(kIndent, 366, FillIn(Translate(language, N_("リプレイ: %1")), replays));
}

ScreenStep HelpScreen::KeyPressed(std::uint16_t key, bool repeat) {
  // Repeats are ignored for all the leaving keys, or holding down the F1 that opened the page
  // would close it again.
  return (IsPauseKey(key) || key == kVkF1) && !repeat ? ScreenStep::Leave : ScreenStep::Unchanged;
}

ScreenStep HelpScreen::PadPressed(PadInput input) {
  // Rotate leaves too, as the button that confirms; other inputs, Settings included, do nothing
  // here.
  return input == PadInput::Start || input == PadInput::Help || input == PadInput::Rotate
             ? ScreenStep::Leave
             : ScreenStep::Unchanged;
}

}  // namespace veldran
