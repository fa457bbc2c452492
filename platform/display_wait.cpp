// Sleeping on the X server's connection.
#include "display_wait.h"

#include <poll.h>

#include "close_signals.h"

namespace veldran {
namespace {

// Xlib's XEventsQueued mode that reads what the connection holds, without
// waiting, before it counts.
constexpr int kQueuedAfterReading = 1;

}  // namespace

DisplayWait::DisplayWait(SDL_Window* window) : x_(window) {
  if (x_.Usable()) {
    fd_ = x_.Fd();
  }
}

void DisplayWait::Wait(int timeoutMs, int wakeFd) const {
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) {
    return;
  }
  // Requests still buffered go out first; events Xlib has read already, or
  // reads now without waiting, are not on the connection for poll() to see.
  x_.Flush();
  if (x_.EventsQueued(kQueuedAfterReading) > 0 || CloseSignals::Received()) {
    return;
  }
  pollfd watched[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  ::poll(watched, wakeFd < 0 ? 1 : 2, timeoutMs);  // a signal ends it too
}

}  // namespace veldran
