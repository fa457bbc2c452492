// The pause: a running game stopped by the player, its board covered and its
// clock standing, until the pause keys (or the pad's Start) let it go on.
#pragma once

#include <string_view>

#include "own_screen.h"

namespace veldran {

// Escape and Pause: what pauses a running game and lets it go on.
bool IsPauseKey(std::uint16_t key);

class PauseScreen final : public OwnScreen {
 public:
  explicit PauseScreen(std::string_view language) : language_(language) {}

  // Covers the board and its limit line whole (a pause gives no time to
  // plan); the panel stays as it was, its score and time standing.
  void Draw(Canvas& c) const override;
  // Only the pause keys act, and only when pressed anew: they leave, and the
  // game goes on.
  ScreenStep KeyPressed(std::uint16_t key, bool repeat) override;
  ScreenStep PadPressed(PadInput input) override;

 private:
  std::string_view language_;
};

}  // namespace veldran
