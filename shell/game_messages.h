// The seam's messages part: what the game tells the player, in a box they
// must dismiss or as a remark for whoever started it from a terminal.
#pragma once

#include <string_view>

#include "version.h"

namespace veldran {

// The window's title and the title of its message boxes.
inline constexpr std::string_view kAppTitle = kGameName;

class GameMessages {
 public:
  virtual ~GameMessages() = default;

  // A box titled with the game's name and a single OK button; returns once
  // the player has dismissed it.
  virtual void ShowMessage(std::string_view text) = 0;
  // A remark on standard error only: nothing the player must stop for.
  virtual void Remark(std::string_view text) = 0;
};

// Nobody to tell.
class NullMessages final : public GameMessages {
 public:
  void ShowMessage(std::string_view) override {}
  void Remark(std::string_view) override {}
};

}  // namespace veldran
