// The screensaver: kept off while a game is played, allowed again on the
// title, in a pause and after a game. A game played with a pad alone sends
// the desktop no sign that anyone is there.
#pragma once

#include <SDL.h>

namespace veldran {

class ScreenSaver {
 public:
  // `window` is the game's, on whichever display it is. The player's own
  // SDL_VIDEO_ALLOW_SCREENSAVER, which SDL followed when its video started,
  // decides instead when it is set.
  explicit ScreenSaver(SDL_Window* window);

  // Keeps the screensaver off, or allows it, as `off` says.
  void Keep(bool off);

 private:
  void AllowOnX11();

  SDL_Window* window_;
  bool ours_;
  bool off_ = false;  // as the game starts it: allowed
};

}  // namespace veldran
