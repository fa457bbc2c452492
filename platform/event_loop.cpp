// SDL's events handed to the window, and the window's 50 ms tick.
#include "event_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "close_rescue.h"
#include "close_signals.h"
#include "continue_signal.h"
#include "display_wait.h"
#include "screen_saver.h"
#include "sdl_keys.h"
#include "tick_schedule.h"
#include "window_scale.h"

namespace veldran {
namespace {

// The full-screen keys belong to the desktop side: the window never sees
// them as key presses, so no action and no key capture can take them. A
// switch can keep SDL waiting a tenth of a second for a window manager that
// is not there, while more presses queue up: those that came meanwhile are
// taken together, and only whether their number is odd counts, so a storm
// of them costs one switch a turn of the loop, not one a press.
struct FullscreenPresses {
  bool odd = false;

  void Switch(SdlWindow& sdlWindow, GameWindow& window) {
    if (!std::exchange(odd, false)) {
      return;
    }
    const bool fullscreen = !sdlWindow.Fullscreen();
    bool switched = false;
    {
      const DisplayCall switching;
      switched = sdlWindow.SetFullscreen(fullscreen);
    }
    if (switched) {
      window.FullscreenToggled(fullscreen);
      // The window's own events of the switch may come late, or, with no
      // window manager, not at all: what it shows follows the switch now.
      const DisplayCall repainting;
      sdlWindow.Repaint(window.Picture());
    }
  }
};

// What the player changed about the window inside the game, carried out
// now: the full screen as F11 does it, the scale as the start chooses it
// for the display the window is on.
void ApplyDisplayChange(SdlWindow& sdlWindow, GameWindow& window) {
  const DisplayChange change = window.TakeDisplayChange();
  if (change.Empty()) {
    return;
  }
  if (change.scale) {
    const int display = std::max(SDL_GetWindowDisplayIndex(sdlWindow.Handle()), 0);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
      usable = {};
    }
    sdlWindow.SetScale(ChooseScale(change.scale, std::nullopt, {usable.w, usable.h}).factor);
  }
  if (change.fullscreen && *change.fullscreen != sdlWindow.Fullscreen() &&
      sdlWindow.SetFullscreen(*change.fullscreen)) {
    window.FullscreenToggled(*change.fullscreen);
  }
  sdlWindow.Repaint(window.Picture());
}

void Continue(GameWindow& window) {
  if (ContinueSignal::Take()) {
    window.Continued();
  }
}

// False once the window is asked to close.
bool Dispatch(GameWindow& window, Pads& pads, FullscreenPresses& fullscreen, SdlWindow& sdlWindow,
              const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_KEYDOWN: {
      if (IsFullscreenKey(event.key.keysym)) {
        if (event.key.repeat == 0) {
          fullscreen.odd = !fullscreen.odd;
        }
        break;
      }
      const std::uint16_t key = VirtualKeyFromSdl(event.key.keysym);
      if (key != 0) {
        window.KeyPressed(key, event.key.repeat != 0);
      }
      break;
    }
    case SDL_KEYUP:
      window.KeyReleased();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          window.FocusLost();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          const DisplayCall repainting;
          sdlWindow.Repaint(window.Picture());
          break;
        }
        default:
          break;
      }
      break;
    default:
      pads.Handle(event, window);
      break;
  }
  return true;
}

// The next event, after a sleep of at most `timeoutMs` (-1: as long as it
// takes); false when none came. The wait may end early with none.
bool WaitEvent(const DisplayWait& display, const Pads& pads, SDL_Event& event, int timeoutMs) {
  const DisplayCall waiting;
  if (display.Usable()) {
    display.Wait(timeoutMs, pads.WakeFd());
    return SDL_PollEvent(&event) != 0;
  }
  return (timeoutMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs)) != 0;
}

// The sooner of two waits in milliseconds, -1 standing for no end.
int Sooner(int a, int b) {
  if (a < 0) {
    return b;
  }
  return b < 0 ? a : std::min(a, b);
}

}  // namespace

bool IsFullscreenKey(const SDL_Keysym& key) {
  const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
  return key.sym == SDLK_F11 || (enter && (key.mod & KMOD_ALT) != 0);
}

// The loop sleeps in the event wait until the next tick that may change
// something is due, or, while the window wants no ticks, until an event
// comes; TickSchedule keeps the ticks' phase across such a sleep. The quiet
// ticks slept through run when the loop wakes, before the event that woke it,
// as they would have run before it. The pads' news is fetched at the start of
// a turn once the waker has brought word of it: SDL is told not to look for
// it itself (see PadWaker); a pad the waker cannot watch is fetched every
// tick, the loop waking for it while such a pad is open.
CloseRequest RunEventLoop(SdlWindow& sdlWindow, GameWindow& window, Pads& pads) {
  TickSchedule ticks(SDL_GetTicks64());
  FullscreenPresses fullscreen;
  ScreenSaver screenSaver(sdlWindow.Handle());
  const DisplayWait display(sdlWindow.Handle());
  for (;;) {
    pads.Update();
    SDL_Event event;
    bool got = false;
    const std::uint32_t quiet = window.QuietTicks();
    const int padWait = pads.NeedsFetching() ? static_cast<int>(TickSchedule::kPeriodMs) : -1;
    if (quiet != GameWindow::kNoTicks) {
      got = WaitEvent(display, pads, event, Sooner(ticks.WaitMs(SDL_GetTicks64(), quiet), padWait));
      // A stop (SIGSTOP) ends in this wait: the game pauses as of before it,
      // before the ticks that fell due meanwhile could run.
      Continue(window);
      const std::uint64_t woke = SDL_GetTicks64();
      if (const std::uint32_t due = ticks.DueTicks(woke, quiet + 1); due > 0) {
        window.Tick(due, ticks.LateMs(woke, due));
        ticks.TicksDone(due, SDL_GetTicks64());
      }
    } else {
      got = WaitEvent(display, pads, event, padWait);
      Continue(window);
      ticks.Slept(SDL_GetTicks64());
    }
    if (got) {
      do {
        if (!Dispatch(window, pads, fullscreen, sdlWindow, event)) {
          return CloseSignals::Received() ? CloseRequest::BySignal : CloseRequest::ByPlayer;
        }
        // What the wait read from the display is in the queue already: taken
        // without reading the display again, which SDL_PollEvent would do.
      } while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1);
      fullscreen.Switch(sdlWindow, window);
      ApplyDisplayChange(sdlWindow, window);
    }
    const bool awake = window.KeepsScreenAwake();
    {
      const DisplayCall keeping;
      screenSaver.Keep(awake);
    }
    if (window.WantsToQuit()) {
      return CloseRequest::ByPlayer;
    }
  }
}

}  // namespace veldran
