// What the desktop drives: the window's side of the seam. The platform knows
// only these calls, not the window class behind them.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "bitmap.h"
#include "display_settings.h"
#include "text_rasterizer.h"

namespace veldran {

// The picture every screen is drawn into, in pixels.
inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// The virtual-key codes the windows give a meaning of their own: pause and
// resume, leave, and the full-screen key (taken by the platform, so it never
// arrives, but no key capture may take it either).
inline constexpr std::uint16_t kVkPause = 19;
inline constexpr std::uint16_t kVkEscape = 27;
inline constexpr std::uint16_t kVkF11 = 122;
// The keys our own screens and the replay viewer move about with.
inline constexpr std::uint16_t kVkReturn = 13;
inline constexpr std::uint16_t kVkSpace = 32;
inline constexpr std::uint16_t kVkLeft = 37;
inline constexpr std::uint16_t kVkUp = 38;
inline constexpr std::uint16_t kVkRight = 39;
inline constexpr std::uint16_t kVkDown = 40;
// The title's keys for the game's own screens: help, records, settings.
inline constexpr std::uint16_t kVkF1 = 112;
inline constexpr std::uint16_t kVkF2 = 113;
inline constexpr std::uint16_t kVkF3 = 114;

// What a game controller's buttons and sticks mean to the game; the platform
// maps each pad onto these.
enum class PadInput : std::uint8_t {
  Left,
  Right,
  Down,
  Drop,
  Rotate,
  Start,
  Other,  // any other button: nothing in play, but it leaves the key configuration
  // Buttons with a meaning on the title only (nothing in play, like Other):
  Help,      // the help screen
  Settings,  // the settings screen (the last of them: arrays by input end here)
};

// A change of how the window is shown, made by the player inside the game
// (the settings screen), for the platform to carry out at once.
struct DisplayChange {
  std::optional<ScaleRequest> scale;
  std::optional<bool> fullscreen;
  bool Empty() const { return !scale && !fullscreen; }
};

class GameWindow {
 public:
  virtual ~GameWindow() = default;

  // Asks `font` for every glyph the first screen will draw, so that a font
  // which keeps its glyphs has them at hand when Create draws; draws nothing
  // and touches nothing else. The platform may call it on a thread of its own
  // before Create, while nothing else uses the window or the font.
  virtual void PrepareFirstScreen(TextRasterizer& font) const = 0;
  // Reads the settings and draws the first screen. Throws StartupError when
  // the window cannot be created (an unusable tile sheet); nothing has been
  // read or written then.
  virtual void Create() = 0;
  // The picture as drawn so far. The window keeps what it was last shown and
  // repaints from that; it asks for this only when it has lost its own copy.
  virtual const Bitmap& Picture() const = 0;

  // How many of the coming ticks change nothing the player sees: the platform
  // may sleep through them and hand them to Tick late, together with the one
  // after them, which may change something. kNoTicks: no tick can change
  // anything until an event comes (the title, a pause); the platform may
  // stop ticking then, and go on as if the ticks had run, on the same 50 ms
  // grid, once an event has changed that.
  static constexpr std::uint32_t kNoTicks = std::numeric_limits<std::uint32_t>::max();
  virtual std::uint32_t QuietTicks() const = 0;
  bool WantsTicks() const { return QuietTicks() != kNoTicks; }
  // The 50 ms timer: `due` ticks fell due since the last, one period apart,
  // the last of them `lateMs` ago. They run in order, each as it would have
  // run on time: the game's clock reads the moment each fell due.
  virtual void Tick(std::uint32_t due = 1, std::uint32_t lateMs = 0) = 0;
  // `key` is a virtual-key code; 0 never arrives. `repeat` marks the
  // keyboard's own repeats of a key held down.
  virtual void KeyPressed(std::uint16_t key, bool repeat) = 0;
  virtual void KeyReleased() = 0;
  // The game lost the keyboard to another program, or was minimised.
  virtual void FocusLost() = 0;
  // The whole game was stopped (SIGSTOP, Ctrl+Z) and goes on now.
  virtual void Continued() = 0;
  // Whether the screen must not blank now: a game is being played, maybe with
  // a pad alone, which the desktop does not see as anyone being there.
  virtual bool KeepsScreenAwake() const = 0;

  // A pad's button pressed, or a stick pushed past its dead zone, and any of
  // them let go again. Only while the window has the focus.
  virtual void PadPressed(PadInput input) = 0;
  virtual void PadReleased() = 0;
  // The pad used last was unplugged.
  virtual void PadLost() = 0;

  // The [Display] entries of the settings file, read by Create.
  virtual DisplaySettings DisplayChoice() const = 0;
  // The player switched the window to the full screen or back; the choice is
  // kept for the next start.
  virtual void FullscreenToggled(bool fullscreen) = 0;
  // How the window is shown once it opens: the scale asked for (by the
  // command line for this run, the settings or neither) and the full screen.
  virtual void ShownAs(ScaleRequest /*scale*/, bool /*fullscreen*/) {}
  // What the player changed in the game about how the window is shown since
  // the last call; the platform asks after every event.
  virtual DisplayChange TakeDisplayChange() { return {}; }
  // The window has shown all it had to show and asks to be closed.
  virtual bool WantsToQuit() const = 0;
  // Writes the settings; always returns, so the window can always close.
  // False when they could not be saved (it has been reported then).
  virtual bool Close() = 0;
};

}  // namespace veldran
