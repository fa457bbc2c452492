// The one thread of the game: SDL's events and the 50 ms timer, in turn.
#pragma once

#include "game_window.h"
#include "pads.h"
#include "sdl_window.h"

namespace veldran {

enum class CloseRequest {
  ByPlayer,  // the window's close button, or the window manager
  BySignal,  // see CloseSignals: nobody may be at the screen
};

// Runs until the window is asked to close, and says who asked. The window's
// Close has not run yet: the caller runs it, knowing how to report.
CloseRequest RunEventLoop(SdlWindow& sdlWindow, GameWindow& window, Pads& pads);

// Whether a key press switches the full screen: F11, or Enter with Alt.
bool IsFullscreenKey(const SDL_Keysym& key);

}  // namespace veldran
