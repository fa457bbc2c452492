// Sleeping on the X server's connection.
#include "display_wait.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>

#include <cstring>

#include "close_signals.h"

namespace veldran {
namespace {

// Xlib's XEventsQueued mode that reads what the connection holds, without
// waiting, before it counts.
constexpr int kQueuedAfterReading = 1;

}  // namespace

DisplayWait::DisplayWait(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || driver == nullptr || std::strcmp(driver, "x11") != 0 ||
      SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  // The Xlib SDL itself loaded, which stays loaded as long as SDL's video.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (x11 == nullptr) {
    return;
  }
  using ConnectionNumber = int (*)(Display*);
  const auto connection = reinterpret_cast<ConnectionNumber>(dlsym(x11, "XConnectionNumber"));
  flush_ = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
  eventsQueued_ = reinterpret_cast<EventsQueued>(dlsym(x11, "XEventsQueued"));
  dlclose(x11);
  if (connection == nullptr || flush_ == nullptr || eventsQueued_ == nullptr) {
    return;
  }
  fd_ = connection(info.info.x11.display);
  if (fd_ >= 0) {
    display_ = info.info.x11.display;
  }
}

void DisplayWait::Wait(int timeoutMs, int wakeFd) const {
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) {
    return;
  }
  // Requests still buffered go out first; events Xlib has read already, or
  // reads now without waiting, are not on the connection for poll() to see.
  flush_(display_);
  if (eventsQueued_(display_, kQueuedAfterReading) > 0 || CloseSignals::Received()) {
    return;
  }
  pollfd watched[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  ::poll(watched, wakeFd < 0 ? 1 : 2, timeoutMs);  // a signal ends it too
}

}  // namespace veldran
