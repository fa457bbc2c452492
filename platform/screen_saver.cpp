// SDL 2.26 allows the screensaver again through D-Bus only: on an X11
// desktop without a screensaver service on the session bus it had kept the
// screensaver off through the X server's extension, and never takes that
// back. So the game takes it back itself, on SDL's own connection to the X
// server (the server counts each client's requests): a request for a client
// that kept nothing off changes nothing.
#include "screen_saver.h"

#include <cstdlib>

#include "x_connection.h"

namespace veldran {

ScreenSaver::ScreenSaver(SDL_Window* window)
    : window_(window), ours_(std::getenv(SDL_HINT_VIDEO_ALLOW_SCREENSAVER) == nullptr) {}

void ScreenSaver::Keep(bool off) {
  if (!ours_ || off == off_) {
    return;
  }
  off_ = off;
  if (off) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
    AllowOnX11();
  }
}

// Asked first whether the server has the extension at all (Xwayland, a
// stripped-down server): a call into one it lacks has Xlib complain on
// standard error.
void ScreenSaver::AllowOnX11() {
  const XConnection x(window_);
  if (!x.Usable() || !x.HasExtension("MIT-SCREEN-SAVER")) {
    return;
  }
  using Suspend = void (*)(void*, int);
  const auto suspend =
      reinterpret_cast<Suspend>(LoadedFunction("libXss.so.1", "XScreenSaverSuspend"));
  if (suspend != nullptr) {
    suspend(x.Display(), 0);
    x.Flush();
  }
}

}  // namespace veldran
