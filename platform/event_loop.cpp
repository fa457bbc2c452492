// SDL's events handed to the window, and the window's 50 ms tick.
#include "event_loop.h"

#include <SDL.h>

#include <cstdint>

#include "close_signals.h"
#include "sdl_keys.h"
#include "tick_schedule.h"

namespace veldran {
namespace {

// False once the window is asked to close.
bool Dispatch(SdlWindow& sdlWindow, GameWindow& window, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_KEYDOWN: {
      const std::uint16_t key = VirtualKeyFromSdl(event.key.keysym);
      if (key != 0) {
        window.KeyPressed(key);
      }
      break;
    }
    case SDL_KEYUP:
      window.KeyReleased();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        window.FocusLost();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_RESTORED) {
        sdlWindow.Repaint(window.Picture());
      }
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

// The loop sleeps in the event wait until the next tick is due, or, while the
// window wants no ticks, until an event comes; TickSchedule keeps the ticks'
// phase across such a sleep.
CloseRequest RunEventLoop(SdlWindow& sdlWindow, GameWindow& window) {
  TickSchedule ticks(SDL_GetTicks64());
  for (;;) {
    SDL_Event event;
    bool got = false;
    if (window.WantsTicks()) {
      got = SDL_WaitEventTimeout(&event, ticks.WaitMs(SDL_GetTicks64())) != 0;
    } else {
      got = SDL_WaitEvent(&event) != 0;
      ticks.Slept(SDL_GetTicks64());
    }
    if (got) {
      do {
        if (!Dispatch(sdlWindow, window, event)) {
          return CloseSignals::Received() ? CloseRequest::BySignal : CloseRequest::ByPlayer;
        }
      } while (SDL_PollEvent(&event) != 0);
    }
    if (ticks.IsDue(SDL_GetTicks64())) {
      window.Tick();
      ticks.TickDone(SDL_GetTicks64());
    }
  }
}

}  // namespace veldran
