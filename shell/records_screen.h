// The Records screen: the proven best games of each mode, one table at a
// time, and the choice of one to watch. It is given the hall of fame as
// proven when it opened and draws only from that: the shelf is read once per
// opening, never per frame, and the screen asks for no ticks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "hall_of_fame.h"
#include "own_screen.h"
#include "replay.h"

namespace veldran {

// The keys of the actions the screen answers to besides the arrows and
// Return: Left and Right switch the table as the arrows do, Down chooses the
// next entry, Rotate watches the one chosen.
struct RecordsKeys {
  std::uint16_t left = 0;
  std::uint16_t down = 0;
  std::uint16_t right = 0;
  std::uint16_t rotate = 0;
};

class RecordsScreen final : public OwnScreen {
 public:
  // `justFinished`: the game this run last finished, marked where it ranks.
  RecordsScreen(HallOfFame fame, std::string_view language, RecordsKeys keys = {},
                std::optional<Replay> justFinished = std::nullopt);

  void Draw(Canvas& c) const override;
  // Left and Right (the arrows or the actions' keys) switch the table, Up
  // and Down choose an entry, Return or Rotate watches it, Escape leaves.
  ScreenStep KeyPressed(std::uint16_t key, bool repeat) override;
  // The pad's Left and Right switch the table, Down and Drop (the D-pad's
  // up) choose, Rotate watches; Start, or the Records button again, leaves.
  ScreenStep PadPressed(PadInput input) override;

  // After a Leave: the entry chosen to be watched, or none for back to the
  // title. Valid while the screen lives.
  const FameEntry* Chosen() const { return chosen_; }
  ReplayMode Shown() const { return shown_; }
  // Shows the table of `mode` with its entry `selected` chosen (the first
  // when it has no such entry).
  void Select(ReplayMode mode, std::size_t selected) {
    shown_ = mode;
    selected_ = selected < Table().entries.size() ? selected : 0;
  }
  std::size_t Selected() const { return selected_; }
  const HallOfFame& Fame() const { return fame_; }
  // Whether an entry is the game just finished, or one played with controls
  // other than the game's own.
  bool IsJustFinished(const FameEntry& entry) const;
  static bool HasChangedControls(const FameEntry& entry) {
    return entry.replay.start.controls != ReplayControls{};
  }
  // The line that says how many games were left out, and why; empty when
  // none were.
  std::string LeftOutLine() const;

 private:
  const FameTable& Table() const { return fame_.Of(shown_); }
  ScreenStep Switch();
  ScreenStep Move(int step);
  ScreenStep Watch();

  HallOfFame fame_;
  std::string_view language_;
  RecordsKeys keys_;
  std::optional<Replay> justFinished_;
  ReplayMode shown_ = ReplayMode::Endless;
  std::size_t selected_ = 0;
  const FameEntry* chosen_ = nullptr;
};

}  // namespace veldran
