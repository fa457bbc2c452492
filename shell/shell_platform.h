// The desktop as the game sees it: its files and lock, its pictures and
// font, its messages, and the window's run. The SDL2 side implements it for
// the real window; tests implement it in memory. The window itself talks to
// the three parts only (see Desktop in main_form.h).
#pragma once

#include "game_files.h"
#include "game_messages.h"
#include "game_pictures.h"
#include "game_window.h"

namespace veldran {

class ShellPlatform : public GameFiles, public GamePictures, public GameMessages {
 public:
  // Opens the window, creates it and runs it until it closes; the exit status.
  virtual int RunWindow(GameWindow& window) = 0;
};

}  // namespace veldran
