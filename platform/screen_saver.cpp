// SDL 2.26 allows the screensaver again through D-Bus only: on an X11
// desktop without a screensaver service on the session bus it had kept the
// screensaver off through the X server's extension, and never takes that
// back. So the game takes it back itself, on SDL's own connection to the X
// server (the server counts each client's requests): a request for a client
// that kept nothing off changes nothing.
#include "screen_saver.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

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

void ScreenSaver::AllowOnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (driver == nullptr || std::strcmp(driver, "x11") != 0 ||
      SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  // The libraries SDL itself loaded; nothing is loaded that is not there.
  void* xss = dlopen("libXss.so.1", RTLD_LAZY | RTLD_NOLOAD);
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xss != nullptr && x11 != nullptr) {
    using Suspend = void (*)(Display*, int);
    using Flush = int (*)(Display*);
    const auto suspend = reinterpret_cast<Suspend>(dlsym(xss, "XScreenSaverSuspend"));
    const auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
    if (suspend != nullptr && flush != nullptr) {
      suspend(info.info.x11.display, 0);
      flush(info.info.x11.display);
    }
  }
  if (xss != nullptr) {
    dlclose(xss);
  }
  if (x11 != nullptr) {
    dlclose(x11);
  }
}

}  // namespace veldran
