// The settings: a row per setting, each change in effect and shown at once,
// written to the settings file when the window closes (only what was
// changed here).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "own_screen.h"

namespace veldran {

class TFrm_Main;

// A row of the settings: its label, the value it shows, and either how a
// step left (-1) or right (+1) changes it, or where it leads.
struct SettingsRow {
  const char* label;  // marked N_
  std::string (*value)(const TFrm_Main& form);
  void (*change)(TFrm_Main& form, int step);  // null for a row that leads somewhere
  void (*open)(TFrm_Main& form);              // null for one that changes a value
  bool duringGame;                            // offered from the pause menu too
};

// Every row, in the order shown.
std::span<const SettingsRow> SettingsRows();

// Each language the game speaks, named in itself ("日本語", "English").
std::string_view LanguageName(std::string_view code);

class SettingsScreen final : public OwnScreen {
 public:
  // `duringGame`: opened from a paused game, which keeps only the rows that
  // make sense there.
  SettingsScreen(TFrm_Main& form, bool duringGame);

  void Draw(Canvas& c) const override;
  // Up and Down (the arrows, the Down action, the Drop action for up) choose
  // the row; Left and Right (the arrows and actions) change it; Return or
  // the Rotate action opens it (or steps a value on); Escape or Pause leave.
  ScreenStep KeyPressed(std::uint16_t key, bool repeat) override;
  ScreenStep PadPressed(PadInput input) override;

  int Row() const { return row_; }

 private:
  enum class Move : std::uint8_t { None, Up, Down, Left, Right, Open, Leave };
  ScreenStep Do(Move move);

  TFrm_Main& form_;
  std::vector<const SettingsRow*> rows_;
  int row_ = 0;
};

}  // namespace veldran
