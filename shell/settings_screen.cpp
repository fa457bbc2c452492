// The settings screen and its rows.
#include "settings_screen.h"

#include <array>
#include <string_view>

#include "bitmap.h"
#include "catalogue.h"
#include "key_names.h"
#include "language.h"
#include "main_form.h"
#include "pause_screen.h"

namespace veldran {
namespace {

// Volume moves in tens from wherever it stands, with no rounding to a multiple: 25 read from the
// settings file steps to 35.
constexpr int kVolumeStep = 10;

// Looks the language up on each call, so a row drawn after a language change is already in the new
// one.
std::string Text(const TFrm_Main& form, const char* japanese) {
  return std::string(Translate(form.TextLanguage, japanese));
}

std::string Switch(const TFrm_Main& form, bool on) {
  // TRANSLATORS: the value of a setting that is on or off.
  return Text(form, on ? N_("オン") : N_("オフ"));
}

// `values` steps through a list, wrapping round at either end.
template <typename T, std::size_t N>
T Step(const std::array<T, N>& values, const T& now, int step) {
  // A value that is not in the list counts as the first entry, and the step is taken from there.
  std::size_t at = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (values[i] == now) {
      at = i;
    }
  }
  const int n = static_cast<int>(N);
  // Adding n keeps the sum from going negative, as step % n is above -n. With five values, a step
  // of -1 from index 0 gives (0 - 1 + 5) % 5 = 4, the last.
  return values[static_cast<std::size_t>((static_cast<int>(at) + step % n + n) % n)];
}

// The order here is the order of stepping: right from Auto gives 1, and right from 4 comes back to
// Auto.
constexpr std::array<ScaleRequest, 5> kScales = {ScaleRequest::Auto(), ScaleRequest::Fixed(1),
                                                 ScaleRequest::Fixed(2), ScaleRequest::Fixed(3),
                                                 ScaleRequest::Fixed(4)};

// Array order is screen order. Each row sets exactly one of `change` and `open` and leaves the
// other null; Do relies on this when it calls `change` after finding no `open`.
const SettingsRow kRows[] = {
    {N_("言語"), [](const TFrm_Main& f) { return std::string(LanguageName(f.TextLanguage)); },
     [](TFrm_Main& f, int step) {
       const std::vector<std::string_view> codes = LanguageCodes();
       std::size_t at = 0;
       for (std::size_t i = 0; i < codes.size(); ++i) {
         if (codes[i] == f.TextLanguage) {
           at = i;
         }
       }
       const std::size_t n = codes.size();
       // Only the sign of the step counts. The index is unsigned, so a step left adds n - 1
       // instead of subtracting 1: with 9 codes, left from 0 gives (0 + 9 + 8) % 9 = 8. The list
       // must not be empty, since n divides.
       f.ChooseLanguage(codes[(at + n + (step > 0 ? 1 : n - 1)) % n]);
     },
     nullptr, true},
    {N_("サウンド"), [](const TFrm_Main& f) { return Switch(f, !f.Sound.Muted); },
     [](TFrm_Main& f, int) { f.ChooseMuted(!f.Sound.Muted); }, nullptr, true},
    {N_("音量"), [](const TFrm_Main& f) { return std::to_string(f.Sound.Volume); },
     [](TFrm_Main& f, int step) {
       const int volume = f.Sound.Volume + step * kVolumeStep;
       // Volume stops at its ends instead of wrapping: 95 goes to 100, and a further step right
       // stays there. ReadSoundSettings accepts the same 0 to 100.
       f.ChooseVolume(volume < 0 ? 0 : volume > 100 ? 100 : volume);
     },
     nullptr, true},
    {N_("ウィンドウの大きさ"),
     [](const TFrm_Main& f) {
       // TRANSLATORS: the window's size chosen to suit the screen.
       // TRANSLATORS: a fixed window size, %1 times the picture's.
       return f.Shown.scale.automatic
                  ? Text(f, N_("自動"))
                  : FillIn(Text(f, N_("%1倍")), std::to_string(f.Shown.scale.factor));
     },
     [](TFrm_Main& f, int step) { f.ChooseScale(Step(kScales, f.Shown.scale, step)); }, nullptr,
     true},
    {N_("全画面表示"), [](const TFrm_Main& f) { return Switch(f, f.Shown.fullscreen); },
     [](TFrm_Main& f, int) { f.ChooseFullscreen(!f.Shown.fullscreen); }, nullptr, true},
    // TRANSLATORS: whether a game pauses when another window takes the keyboard.
    {N_("非アクティブ時にポーズ"), [](const TFrm_Main& f) { return Switch(f, f.PauseOnFocusLoss); },
     [](TFrm_Main& f, int) { f.ChoosePauseOnFocusLoss(!f.PauseOnFocusLoss); }, nullptr, true},
    {N_("キー設定"),
     // TRANSLATORS: a row that opens another screen.
     [](const TFrm_Main& f) { return Text(f, N_("Enterで変更")); }, nullptr,
     [](TFrm_Main& f) { f.OpenKeyConfig(); }, false},
};

struct NativeName {
  std::string_view code;
  std::string_view name;
};
// Not translated: a language is named in itself, so its speakers find it.
constexpr NativeName kNativeNames[] = {
    {"ja", "日本語"},    {"en", "English"},  {"de", "Deutsch"},
    {"es", "Español"},   {"fr", "Français"}, {"it", "Italiano"},
    {"pt", "Português"}, {"zh", "中文"},     {"ko", "한국어"},
};

constexpr int kFirstRowY = 80;
// Seven rows end at y = 80 + 6 * 32 = 272; the key help begins at 430, which bounds how many rows
// can be added.
constexpr int kRowStep = 32;
constexpr int kCursorX = 60;
constexpr int kLabelX = 80;
constexpr int kValueX = 420;
constexpr int kValueEnd = 600;
// The body's size of every screen: its glyphs are at hand already.
constexpr int kRowSize = 10;

}  // namespace

std::span<const SettingsRow> SettingsRows() {
  return kRows;
}

std::string_view LanguageName(std::string_view code) {
  for (const NativeName& n : kNativeNames) {
    if (n.code == code) {
      return n.name;
    }
  }
  // An unlisted code is shown as it stands. The result then views the caller's own text and lives
  // no longer than that.
  return code;
}

// The form is kept by reference and must outlive the screen. The row pointers lead into the static
// table, so they stay good.
SettingsScreen::SettingsScreen(TFrm_Main& form, bool duringGame) : form_(form) {
  for (const SettingsRow& row : kRows) {
    if (row.duringGame || !duringGame) {
      rows_.push_back(&row);
    }
  }
}

void SettingsScreen::Draw(Canvas& c) const {
  const std::string_view language = form_.TextLanguage;
  StartOwnScreen(c, Translate(language, N_("設定")), kRowSize);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const int y = kFirstRowY + kRowStep * static_cast<int>(i);
    const SettingsRow& row = *rows_[i];
    if (static_cast<int>(i) == row_) {
      c.TextOut(kCursorX, y, Translate(language, "＞"));
    }
    c.TextOut(kLabelX, y, Translate(language, row.label));
    // The arrows mark rows that Left and Right can change; a row that opens another screen has
    // none.
    if (row.change) {
      c.TextOut(kValueX - 20, y, "<");
      c.TextOut(kValueEnd, y, ">");
    }
    c.TextOut(kValueX, y, row.value(form_));
  }
  c.FontSize = 10;
  // TRANSLATORS: the settings screen's keys, at its foot.
  c.TextOut(kLabelX, 430, Translate(language, N_("↑↓: 項目を選ぶ   ←→: 変える   Enter: 決定")));
  c.TextOut(kLabelX, 450, Translate(language, N_("Escで戻る (設定はゲーム終了時に保存されます)")));
}

// Keys and pad both end here, so they behave alike. The form's Follow acts on the result: it
// redraws, closes the screen or does nothing.
ScreenStep SettingsScreen::Do(Move move) {
  const int rows = static_cast<int>(rows_.size());
  const SettingsRow& row = *rows_[static_cast<std::size_t>(row_)];
  switch (move) {
    case Move::None:
      return ScreenStep::Unchanged;
    case Move::Leave:
      return ScreenStep::Leave;
    case Move::Up:
    case Move::Down:
      // Wraps at both ends: with seven rows, Up from 0 gives (0 + 6) % 7 = 6, and Down from 6
      // gives 0.
      row_ = (row_ + (move == Move::Up ? rows - 1 : 1)) % rows;
      form_.Hear(Effect::CursorMove);
      return ScreenStep::Redraw;
    case Move::Left:
    case Move::Right:
      if (!row.change) {
        return ScreenStep::Unchanged;
      }
      row.change(form_, move == Move::Left ? -1 : 1);
      form_.Hear(Effect::CursorMove);
      return ScreenStep::Redraw;
    case Move::Open:
      if (row.open) {
        // Sounded before the row opens, because nothing of this screen may be used afterwards.
        // Unchanged then keeps Follow from drawing or closing whatever has taken its place.
        form_.Hear(Effect::Confirm);
        row.open(form_);  // this screen is gone now
        return ScreenStep::Unchanged;
      }
      row.change(form_, 1);
      form_.Hear(Effect::CursorMove);
      return ScreenStep::Redraw;
  }
  return ScreenStep::Unchanged;
}

ScreenStep SettingsScreen::KeyPressed(std::uint16_t key, bool repeat) {
  const TFrm_Main& f = form_;
  Move move = Move::None;
  if (IsPauseKey(key)) {
    // A held pause key becomes None here, so it cannot fall through to an action that shares the
    // key.
    move = repeat ? Move::None : Move::Leave;
  } else if (key == kVkUp || key == f.KeyDown2) {
    move = Move::Up;
  } else if (key == kVkDown || key == f.KeyDown) {
    move = Move::Down;
  } else if (key == kVkLeft || key == f.KeyLeft) {
    move = Move::Left;
  } else if (key == kVkRight || key == f.KeyRight) {
    move = Move::Right;
  } else if ((key == kVkReturn || key == f.KeyRotate) && !repeat) {
    // The first match wins, so a key given to both Down2 and Rotate moves up. Repeats are refused
    // here, while held direction keys keep stepping.
    move = Move::Open;
  }
  return Do(move);
}

ScreenStep SettingsScreen::PadPressed(PadInput input) {
  switch (input) {
    // Drop stands for up, as the Down2 key does on the keyboard.
    case PadInput::Drop:
      return Do(Move::Up);
    case PadInput::Down:
      return Do(Move::Down);
    case PadInput::Left:
      return Do(Move::Left);
    case PadInput::Right:
      return Do(Move::Right);
    case PadInput::Rotate:
      return Do(Move::Open);
    case PadInput::Start:
    case PadInput::Settings:
      return Do(Move::Leave);
    default:
      return ScreenStep::Unchanged;
  }
}

}  // namespace veldran
