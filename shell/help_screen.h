// Help: every key and pad button the game knows, with the keys in use, and
// where this copy keeps its files.
#pragma once

#include "own_screen.h"

namespace veldran {

class TFrm_Main;

class HelpScreen final : public OwnScreen {
 public:
  explicit HelpScreen(const TFrm_Main& form) : form_(form) {}

  void Draw(Canvas& c) const override;
  // Escape, Pause or F1 (or the pad's Start or Back) leave.
  ScreenStep KeyPressed(std::uint16_t key, bool repeat) override;
  ScreenStep PadPressed(PadInput input) override;

 private:
  const TFrm_Main& form_;
};

}  // namespace veldran
