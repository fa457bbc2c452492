// The game controllers: every pad SDL knows, plugged in before the start or
// after it, each mapped onto the game's pad inputs.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_window.h"
#include "sdl_wrap.h"

namespace veldran {

class PadWaker;

// The fixed mapping, for --help, the manual and the README:
//   D-pad left, right, down, and the left stick the same way   Left, Right, Down
//   D-pad up                                                    Drop
//   A (south) and B (east)                                      Rotate
//   Start                                                       Start (pause)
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
  // events, and finds pads plugged in or out. Nothing before Open.
  void Update();
  // The SDL event type of the waker's wake-ups; 0 before Open.
  Uint32 WakeEvent() const { return wakeEvent_; }

  // Hands a controller event to `window`; false for any other event.
  bool Handle(const SDL_Event& event, GameWindow& window);

 private:
  struct Pad {
    SDL_JoystickID id = -1;
    sdl::GameControllerPtr controller;
    // The inputs pressed on this pad now, by PadInput, the stick's included.
    std::array<bool, static_cast<std::size_t>(PadInput::Other) + 1> pressed{};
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
};

}  // namespace veldran
