// The one thread of the game: SDL's events and the 50 ms timer, in turn.
#pragma once

#include "game_window.h"
#include "sdl_window.h"

namespace veldran {

// Runs until the player closes the window; the window's Close has run then.
void RunEventLoop(SdlWindow& sdlWindow, GameWindow& window);

}  // namespace veldran
