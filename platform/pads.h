// The game controllers: every pad SDL knows, plugged in before the start or
// after it, each mapped onto the game's pad inputs.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_window.h"
#include "sdl_wrap.h"

namespace veldran {

class PadWaker;

// The fixed mapping of a pad's buttons, in the words --help prints and the
// README and the manual page repeat (a test holds them to these rows). The
// left stick, pushed past half its range, is a second D-pad for left, right
// and down (Pads::Stick).
struct PadButton {
  SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_INVALID;  // none
  PadInput input = PadInput::Other;
};
struct PadMappingRow {
  std::string_view pad;   // what the player presses
  std::string_view does;  // what it does in the game
  std::array<PadButton, 3> buttons;
};
inline constexpr PadMappingRow kPadMapping[] = {
    {"D-pad left, right and down, or the left stick pushed past half its range",
     "Left, Right and Down, repeated while held as the keys are",
     {{{SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadInput::Left},
       {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadInput::Right},
       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadInput::Down}}}},
    {"D-pad up", "Drop", {{{SDL_CONTROLLER_BUTTON_DPAD_UP, PadInput::Drop}}}},
    {"A (south) or B (east)",
     "Rotate",
     {{{SDL_CONTROLLER_BUTTON_A, PadInput::Rotate}, {SDL_CONTROLLER_BUTTON_B, PadInput::Rotate}}}},
    {"Start", "Pause and resume", {{{SDL_CONTROLLER_BUTTON_START, PadInput::Start}}}},
    {"Back (Select)", "Help, on the title", {{{SDL_CONTROLLER_BUTTON_BACK, PadInput::Help}}}},
    {"Y (north)", "Settings, on the title", {{{SDL_CONTROLLER_BUTTON_Y, PadInput::Settings}}}},
};
// Any other button is PadInput::Other.
PadInput InputOfButton(Uint8 button);

class Pads {
 public:
  // A stick counts as pushed past half its range, and as let go again below
  // three eighths of it, so that a stick resting near the edge does not
  // flicker between the two.
  static constexpr int kPushed = 16384;
  static constexpr int kLetGo = 12288;

  Pads();
  ~Pads();
  Pads(const Pads&) = delete;
  Pads& operator=(const Pads&) = delete;

  // Starts SDL's game controllers, with SDL's own mappings and those of
  // SDL_GAMECONTROLLERCONFIG, plus `mappingsFile` (gamecontrollerdb.txt
  // format) when there is one; `wake` says whether a thread should wake the
  // loop on the pads' news (off in tests, which drive Update themselves).
  // False, after saying why on standard error, when SDL cannot: the game
  // then plays without pads.
  bool Open(const std::string& mappingsFile, bool wake = true);
  // Turns what the pads did since the last call into SDL's controller
  // events, and finds pads plugged in or out. Nothing before Open, and,
  // with a waker, nothing unless it has woken the loop since.
  void Update();
  // The SDL event type of the waker's wake-ups; 0 before Open.
  Uint32 WakeEvent() const { return wakeEvent_; }
  // Readable while a wake-up waits in SDL's queue; -1 without a waker.
  int WakeFd() const;
  // Whether an open pad has news nobody wakes the loop for (one without a
  // device file, such as SDL's virtual joystick, or any pad when the waker
  // could not start): the loop must then come round on its own to fetch it.
  bool NeedsFetching() const { return subsystem_ && !pads_.empty() && (!waker_ || unwatched_); }

  // Hands a controller event to `window`; false for any other event.
  bool Handle(const SDL_Event& event, GameWindow& window);

 private:
  struct Pad {
    SDL_JoystickID id = -1;
    sdl::GameControllerPtr controller;
    // The inputs pressed on this pad now, by PadInput, the stick's included.
    std::array<bool, static_cast<std::size_t>(PadInput::Settings) + 1> pressed{};
    // Which way the left stick points on each axis: -1, 0 or +1.
    std::array<int, 2> stick{};
  };

  Pad* Find(SDL_JoystickID id);
  void Added(int deviceIndex);
  void Removed(SDL_JoystickID id, GameWindow& window);
  void Press(Pad& pad, PadInput input, GameWindow& window);
  void Release(Pad& pad, PadInput input, GameWindow& window);
  void Stick(Pad& pad, int axis, int value, GameWindow& window);
  void WatchDevices();

  std::optional<sdl::Subsystems> subsystem_;
  std::vector<Pad> pads_;
  SDL_JoystickID lastUsed_ = -1;
  Uint32 wakeEvent_ = 0;
  std::unique_ptr<PadWaker> waker_;
  // With a waker: whether it has spoken since the last Update (the first
  // Update finds the pads plugged in before the game), and whether an open
  // pad has no device file for it to watch.
  bool woken_ = true;
  bool unwatched_ = false;
};

}  // namespace veldran
