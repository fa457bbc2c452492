// The event loop's sleep, on the X server's connection itself. SDL's own wait
// reads the connection for events up to four times a turn, two system calls
// each, even when nothing came: a game that answers every key sleeps and
// wakes a hundred times a minute, so that reading costs more than the game.
// This wait looks once, sleeps in poll() on the connection (and on the pads'
// waker), and leaves the reading to one event pump afterwards.
#pragma once

#include <SDL.h>

#include "x_connection.h"

namespace veldran {

class DisplayWait {
 public:
  // Waits on `window`'s X server connection where the window is on one and
  // Xlib's functions are at hand; elsewhere (another video driver) Usable is
  // false and the loop waits in SDL.
  explicit DisplayWait(SDL_Window* window);

  bool Usable() const { return fd_ >= 0; }

  // Returns once SDL or the X server's connection holds an event, `wakeFd`
  // (if not -1) is readable, a signal came, or `timeoutMs` passed (-1: no
  // limit). The events are then SDL_PollEvent's to fetch.
  void Wait(int timeoutMs, int wakeFd) const;

 private:
  XConnection x_;
  int fd_ = -1;
};

}  // namespace veldran
