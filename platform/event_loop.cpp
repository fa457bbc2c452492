// SDL's events handed to the window, and the window's 50 ms tick.
#include "event_loop.h"

#include <SDL.h>

#include <cstdint>

#include "close_signals.h"
#include "sdl_keys.h"

namespace veldran {
namespace {

constexpr Uint64 kTickMs = 50;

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
        sdlWindow.ShowPicture(window.Picture());
      }
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

// The loop sleeps in the event wait until the next tick is due; a tick that
// falls due while the loop is busy merges into the next one instead of being
// made up later.
CloseRequest RunEventLoop(SdlWindow& sdlWindow, GameWindow& window) {
  Uint64 due = SDL_GetTicks64() + kTickMs;
  for (;;) {
    const Uint64 now = SDL_GetTicks64();
    SDL_Event event;
    const int timeout = now >= due ? 0 : static_cast<int>(due - now);
    if (SDL_WaitEventTimeout(&event, timeout) != 0) {
      do {
        if (!Dispatch(sdlWindow, window, event)) {
          return CloseSignals::Received() ? CloseRequest::BySignal : CloseRequest::ByPlayer;
        }
      } while (SDL_PollEvent(&event) != 0);
    }
    if (SDL_GetTicks64() >= due) {
      window.Tick();
      const Uint64 done = SDL_GetTicks64();
      due = done >= due + kTickMs ? done + kTickMs : due + kTickMs;
    }
  }
}

}  // namespace veldran
