// The screens that are the game's own, beyond the five of its design: the
// pause menu, the settings, help, the records and what the replay viewer lays
// over a game. Each is a small class in a file of its own; TFrm_Main keeps at
// most one on show and routes the keys, the pad and the ticks to it, so the
// design's screens stay as they are written. docs/architecture.md shows where
// a new one goes.
#pragma once

#include <cstdint>
#include <string_view>

#include "game_window.h"

namespace veldran {

class Canvas;

// What a key or a pad input did to the screen on show.
enum class ScreenStep : std::uint8_t {
  Unchanged,  // nothing the player sees
  Redraw,     // draw the screen anew
  Leave,      // the screen is done: back to where it was opened from
};

// A screen of our own drawn whole: black, and its heading in white, the
// font left at `size` for what follows.
void StartOwnScreen(Canvas& c, std::string_view heading, int size);

class OwnScreen {
 public:
  virtual ~OwnScreen() = default;

  // Draws the whole screen (or, for one laid over a game, its part) into the
  // back buffer's canvas; the window hands the picture over.
  virtual void Draw(Canvas& c) const = 0;
  // A key by its virtual-key code, `repeat` for the keyboard's own repeats.
  virtual ScreenStep KeyPressed(std::uint16_t key, bool repeat) = 0;
  virtual ScreenStep PadPressed(PadInput input) = 0;
  // A screen that changes by itself asks for ticks; the others cost nothing
  // while they are shown (the loop sleeps until a key).
  virtual bool WantsTicks() const { return false; }
  // M switched the window's sound off or on (the key itself is the
  // window's): a screen with a sound of its own follows it.
  virtual void MuteChanged(bool /*muted*/) {}
  virtual ScreenStep Tick() { return ScreenStep::Unchanged; }
};

}  // namespace veldran
