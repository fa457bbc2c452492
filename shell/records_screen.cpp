// The Records screen's tables and keys.
#include "records_screen.h"

#include <array>
#include <string>
#include <utility>

#include "bitmap.h"
#include "catalogue.h"
#include "number_text.h"

namespace veldran {
namespace {

// Draws one mode's table of best games and lets the player switch tables, move a cursor and pick a
// game to watch. Keys and pad input lead to the same Switch, Move and Watch, which change the
// shown mode, the selected index or the chosen entry; Draw only reads these. The choice is told by
// a pointer that is read after a Leave: set for a game to watch, null for going back.
constexpr const char* kHeading = N_("記録");
constexpr const char* kRankHeading = N_("順位");
constexpr const char* kScoreHeading = N_("得点");
constexpr const char* kBlocksHeading = N_("ブロック");
constexpr const char* kDateHeading = N_("日付");
constexpr const char* kLengthHeading = N_("時間");
constexpr const char* kEmpty = N_("終わったゲームはまだありません");
// TRANSLATORS: %1 the games left out, %2 those that cannot be read, %3
// those that do not re-play to their result.
constexpr const char* kLeftOut = N_("%1件を除外 (読めない %2件、結果が再現しない %3件)");
// TRANSLATORS: beside an entry: the game this run just finished.
constexpr const char* kJustFinished = N_("今回");
// TRANSLATORS: the mark of a game played with other repeat or roll-over
// controls than the game's own, and the line below the table that says so.
constexpr const char* kChangedControlsMark = "*";
constexpr const char* kChangedControlsNote = N_("* 操作の設定を変えて遊んだゲーム");
constexpr const char* kHint = N_("←→ モード  ↑↓ 選択  Enter 再生  Esc 戻る");
// TRANSLATORS: the cursor, left of the chosen entry.
constexpr const char* kCursor = N_("＞");

constexpr int kRowTop = 130;
constexpr int kRowHeight = 22;
constexpr int kColRank = 70;
constexpr int kColScore = 130;
constexpr int kColBlocks = 300;
constexpr int kColDate = 390;
constexpr int kColLength = 500;

// `format` with %1, %2 and %3 replaced by the first, second and third of
// `values`.
std::string Fill(std::string_view format, const std::array<std::string, 3>& values) {
  // One pass over the format, so a value put in is never searched for marks itself. A % without 1,
  // 2 or 3 after it is copied as it stands, and only one digit is read: %12 gives the first value
  // and then a 2.
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '3') {
      out += values[static_cast<std::size_t>(format[i + 1] - '1')];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

// The hall of fame is the screen's own, but the language is only a view: its text must outlive the
// screen.
RecordsScreen::RecordsScreen(HallOfFame fame, std::string_view language, RecordsKeys keys,
                             std::optional<Replay> justFinished)
    : fame_(std::move(fame)),
      language_(language),
      keys_(keys),
      justFinished_(std::move(justFinished)) {}

bool RecordsScreen::IsJustFinished(const FameEntry& entry) const {
  // Compares the whole replay, not the file's name; with no game finished, no entry matches.
  return justFinished_ && entry.replay == *justFinished_;
}

std::string RecordsScreen::LeftOutLine() const {
  std::size_t unreadable = 0;
  std::size_t disproven = 0;
  // Sums over every table, not just the one on show, so the line stays the same when the tables
  // are switched.
  for (const FameTable& t : fame_.tables) {
    unreadable += t.unreadable;
    disproven += t.disproven;
  }
  if (unreadable + disproven == 0) {
    return {};
  }
  // With 2 unreadable and 1 disproven game the three values are 3, 2 and 1.
  return Fill(Translate(language_, kLeftOut),
              {std::to_string(unreadable + disproven), std::to_string(unreadable),
               std::to_string(disproven)});
}

void RecordsScreen::Draw(Canvas& c) const {
  c.BrushColor = kBlack;
  c.FillRect(0, 0, kScreenWidth, kScreenHeight);
  c.FontColor = kWhite;
  c.FontSize = 24;
  c.TextOut(10, 10, Translate(language_, kHeading));
  c.FontSize = 12;
  const bool endless = shown_ == ReplayMode::Endless;
  c.TextOut(60, 60, endless ? "< ENDLESS MODE >" : "< 10min. MODE >");
  c.FontSize = 10;
  c.TextOut(kColRank, 100, Translate(language_, kRankHeading));
  c.TextOut(kColScore, 100, Translate(language_, kScoreHeading));
  c.TextOut(kColBlocks, 100, Translate(language_, kBlocksHeading));
  c.TextOut(kColDate, 100, Translate(language_, kDateHeading));
  if (endless) {
    c.TextOut(kColLength, 100, Translate(language_, kLengthHeading));
  }
  const FameTable& table = Table();
  if (table.entries.empty()) {
    c.FontSize = 12;
    c.TextOut(kColRank, kRowTop, Translate(language_, kEmpty));
  }
  bool anyChanged = false;
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const FameEntry& e = table.entries[i];
    const int y = kRowTop + static_cast<int>(i) * kRowHeight;
    c.FontSize = 12;
    if (i == selected_) {
      c.TextOut(40, y, Translate(language_, kCursor));
    }
    c.TextOut(kColRank, y, std::to_string(i + 1));
    c.TextOut(kColScore, y, ScoreText(e.replay.result.score));
    if (HasChangedControls(e)) {
      anyChanged = true;
      // The mark is drawn smaller, left of the score; the size then goes back to 12 for the
      // columns that follow.
      c.FontSize = 10;
      c.TextOut(kColScore - 12, y, kChangedControlsMark);
      c.FontSize = 12;
    }
    c.TextOut(kColBlocks, y, std::to_string(e.replay.result.blocks));
    c.TextOut(kColDate, y, FameDate(e.file));
    if (endless) {
      c.TextOut(kColLength, y, GameLength(e.replay.result.ticks));
    }
    if (IsJustFinished(e)) {
      c.FontSize = 10;
      // The endless table has its length in this column, so the note moves 60 to the right; the
      // other table leaves the column free.
      c.TextOut(kColLength + (endless ? 60 : 0), y + 2, Translate(language_, kJustFinished));
    }
  }
  c.FontSize = 10;
  // Measured from the table's full size, not its present entries, so the notes below keep their
  // place however few games are listed.
  int y = kRowTop + static_cast<int>(kHallOfFameSize) * kRowHeight + 8;
  if (anyChanged) {
    c.TextOut(kColRank, y, Translate(language_, kChangedControlsNote));
    y += 16;
  }
  if (const std::string leftOut = LeftOutLine(); !leftOut.empty()) {
    c.TextOut(kColRank, y, leftOut);
  }
  c.TextOut(kColRank, 450, Translate(language_, kHint));
}

ScreenStep RecordsScreen::Switch() {
  shown_ = shown_ == ReplayMode::Endless ? ReplayMode::TenMinutes : ReplayMode::Endless;
  // The old index may lie past the end of the other table, so the cursor starts again at the top.
  selected_ = 0;
  return ScreenStep::Redraw;
}

ScreenStep RecordsScreen::Move(int step) {
  const std::size_t count = Table().entries.size();
  // An empty table must leave here, since the remainder below would divide by zero.
  if (count == 0) {
    return ScreenStep::Unchanged;
  }
  // Wraps at both ends. The index is unsigned, so count is added before 1 is taken off: with 5
  // entries, up from 0 gives (0 + 5 - 1) % 5 = 4.
  const std::size_t next = step < 0 ? (selected_ + count - 1) % count : (selected_ + 1) % count;
  // With a single entry the cursor comes back to where it was, and nothing needs drawing.
  if (next == selected_) {
    return ScreenStep::Unchanged;
  }
  selected_ = next;
  return ScreenStep::Redraw;
}

ScreenStep RecordsScreen::Watch() {
  // Holds for an empty table too, where the index 0 is already past the end.
  if (selected_ >= Table().entries.size()) {
    return ScreenStep::Unchanged;
  }
  // Points into the screen's own hall of fame, so it must not be used once the screen is gone.
  chosen_ = &Table().entries[selected_];
  return ScreenStep::Leave;
}

ScreenStep RecordsScreen::KeyPressed(std::uint16_t key, bool repeat) {
  // The actions' keys are turned into the fixed ones first, so they win where both use the same
  // key: with rotate on the Up arrow, Up watches instead of moving. Left and right can share one
  // code, as there are only two tables to switch between.
  if (key == keys_.left || key == keys_.right) {
    key = kVkLeft;
  } else if (key == keys_.down) {
    key = kVkDown;
  } else if (key == keys_.rotate) {
    key = kVkReturn;
  }
  switch (key) {
    case kVkLeft:
    case kVkRight:
      // A held key would flip the tables back and forth, so only a fresh press counts; Up and Down
      // do take repeats, to run through the list.
      return repeat ? ScreenStep::Unchanged : Switch();
    case kVkUp:
      return Move(-1);
    case kVkDown:
      return Move(1);
    case kVkReturn:
      return repeat ? ScreenStep::Unchanged : Watch();
    case kVkEscape:
      chosen_ = nullptr;
      return ScreenStep::Leave;
    default:
      return ScreenStep::Unchanged;
  }
}

ScreenStep RecordsScreen::PadPressed(PadInput input) {
  switch (input) {
    case PadInput::Left:
    case PadInput::Right:
      return Switch();
    case PadInput::Drop:
      return Move(-1);
    case PadInput::Down:
      return Move(1);
    case PadInput::Rotate:
      return Watch();
    case PadInput::Start:
    case PadInput::Records:
      chosen_ = nullptr;
      return ScreenStep::Leave;
    case PadInput::Other:
    case PadInput::Help:
    case PadInput::Settings:
      return ScreenStep::Unchanged;
  }
  return ScreenStep::Unchanged;
}

}  // namespace veldran
