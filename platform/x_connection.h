// SDL's own connection to the X server, for the few Xlib calls the game makes
// itself. Xlib and its extensions are used only as SDL loaded them: the game
// links none of X's libraries, and loads none that SDL did not.
#pragma once

#include <SDL.h>

namespace veldran {

// A function of a shared library the process has loaded already, or null.
void* LoadedFunction(const char* library, const char* name);

class XConnection {
 public:
  // The connection `window` is shown through when SDL's video is X11's and
  // Xlib is loaded; elsewhere Usable is false and nothing else may be asked.
  explicit XConnection(SDL_Window* window);

  bool Usable() const { return display_ != nullptr; }
  // Xlib's Display, for the calls of an extension's library.
  void* Display() const { return display_; }
  // The connection's file descriptor, for poll().
  int Fd() const;
  // Sends the requests Xlib still holds.
  void Flush() const;
  // The events Xlib holds, `mode` as XEventsQueued takes it.
  int EventsQueued(int mode) const;
  // Whether the server has the extension: asked silently, where a call into
  // one it lacks makes Xlib complain on standard error.
  bool HasExtension(const char* name) const;

 private:
  using ConnectionNumberCall = int (*)(void*);
  using FlushCall = int (*)(void*);
  using EventsQueuedCall = int (*)(void*, int);
  using QueryExtensionCall = int (*)(void*, const char*, int*, int*, int*);

  void* display_ = nullptr;
  ConnectionNumberCall connectionNumber_ = nullptr;
  FlushCall flush_ = nullptr;
  EventsQueuedCall eventsQueued_ = nullptr;
  QueryExtensionCall queryExtension_ = nullptr;
};

}  // namespace veldran
