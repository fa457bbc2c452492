// The pause: a running game stopped, its board covered and its clock
// standing, with a menu over the board: go on, start afresh, the settings,
// or back to the title.
#pragma once

#include <cstdint>

#include "own_screen.h"

namespace veldran {

class TFrm_Main;

// Escape and Pause: what pauses a running game and lets it go on.
bool IsPauseKey(std::uint16_t key);

class PauseScreen final : public OwnScreen {
 public:
  enum Row : std::uint8_t { Resume, Restart, Settings, QuitToTitle };
  static constexpr int kRows = 4;

  PauseScreen(const TFrm_Main& form, int row) : form_(form), row_(row) {}

  // Covers the board and its limit line whole (a pause gives no time to
  // plan); the panel stays as it was, its score and time standing.
  void Draw(Canvas& c) const override;
  // A fresh pause key resumes. The Up and Down arrows choose a row and
  // Return takes it; the action keys do nothing, so a press meant for the
  // game never ends it.
  ScreenStep KeyPressed(std::uint16_t key, bool repeat) override;
  // Start resumes; the D-pad chooses and A or B takes the row.
  ScreenStep PadPressed(PadInput input) override;

  // The row taken when the screen left (Resume for a pause key).
  Row Chosen() const { return chosen_; }

 private:
  ScreenStep Move(int by);
  ScreenStep Take();

  const TFrm_Main& form_;
  int row_;
  Row chosen_ = Resume;
};

}  // namespace veldran
