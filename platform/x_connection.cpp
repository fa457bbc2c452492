// SDL's connection to the X server, and Xlib's functions as SDL loaded them.
#include "x_connection.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>

namespace veldran {
namespace {

constexpr const char* kXlib = "libX11.so.6";

template <typename Call>
Call XlibFunction(const char* name) {
  return reinterpret_cast<Call>(LoadedFunction(kXlib, name));
}

}  // namespace

// The library stays loaded after dlclose: this only gives back the reference
// dlopen took, and SDL holds its own for as long as its video runs.
void* LoadedFunction(const char* library, const char* name) {
  void* loaded = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  if (loaded == nullptr) {
    return nullptr;
  }
  void* function = dlsym(loaded, name);
  dlclose(loaded);
  return function;
}

XConnection::XConnection(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || driver == nullptr || std::strcmp(driver, "x11") != 0 ||
      SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
      info.info.x11.display == nullptr) {
    return;
  }
  connectionNumber_ = XlibFunction<ConnectionNumberCall>("XConnectionNumber");
  flush_ = XlibFunction<FlushCall>("XFlush");
  eventsQueued_ = XlibFunction<EventsQueuedCall>("XEventsQueued");
  queryExtension_ = XlibFunction<QueryExtensionCall>("XQueryExtension");
  if (connectionNumber_ != nullptr && flush_ != nullptr && eventsQueued_ != nullptr &&
      queryExtension_ != nullptr) {
    display_ = info.info.x11.display;
  }
}

int XConnection::Fd() const {
  return connectionNumber_(display_);
}

void XConnection::Flush() const {
  flush_(display_);
}

int XConnection::EventsQueued(int mode) const {
  return eventsQueued_(display_, mode);
}

bool XConnection::HasExtension(const char* name) const {
  int opcode = 0;
  int firstEvent = 0;
  int firstError = 0;
  return queryExtension_(display_, name, &opcode, &firstEvent, &firstError) != 0;
}

}  // namespace veldran
