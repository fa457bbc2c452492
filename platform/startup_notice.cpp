// SDL 2.26 leaves a launcher's startup notification running: the desktop
// shows a busy pointer until its own timeout. The window's own X connection
// ends it; Xlib is the one SDL loaded.
#include "startup_notice.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace veldran {
namespace {

constexpr std::size_t kPieceBytes = 20;  // a client message's bytes of format 8

bool NeedsQuotes(std::string_view value) {
  // An empty value counts too, so the message reads `remove: ID=""` rather than ending at the
  // equals sign.
  return value.empty() || value.find_first_of(" \"\\") != std::string_view::npos;
}

}  // namespace

std::string StartupRemoveMessage(std::string_view id) {
  std::string message = "remove: ID=";
  if (!NeedsQuotes(id)) {
    return message.append(id);
  }
  message += '"';
  for (const char c : id) {
    if (c == '"' || c == '\\') {
      message += '\\';
    }
    message += c;
  }
  message += '"';
  return message;
}

std::vector<std::string> StartupMessagePieces(std::string_view message) {
  std::string bytes(message);
  // The nul marks the message's end for the receiver, so it is cut up with the text. A 9-byte
  // plain id makes 20 bytes of message; the nul is the 21st and takes a second piece of its own.
  bytes += '\0';
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes) {
    std::string piece = bytes.substr(at, kPieceBytes);
    // Every piece must be full length, because EndStartupNotification copies kPieceBytes from each
    // whatever the text's length.
    piece.resize(kPieceBytes, '\0');
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

void EndStartupNotification(SDL_Window* window) {
  const char* variable = std::getenv("DESKTOP_STARTUP_ID");
  if (variable == nullptr) {
    return;
  }
  // Copied first: unsetenv may invalidate the pointer getenv returned. The variable is gone even
  // when a check below returns early.
  const std::string id = variable;
  ::unsetenv("DESKTOP_STARTUP_ID");
  const char* driver = SDL_GetCurrentVideoDriver();
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo reads this version to know the struct's layout, so it must be set before
  // the call.
  SDL_VERSION(&info.version);
  if (id.empty() || window == nullptr || driver == nullptr || std::strcmp(driver, "x11") != 0 ||
      SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  // RTLD_NOLOAD yields a handle only if Xlib is in the process already, and loads nothing itself.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (x11 == nullptr) {
    return;
  }
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using RootWindow = Window (*)(Display*);
  using SendEvent = Status (*)(Display*, Window, Bool, long, XEvent*);
  using Flush = int (*)(Display*);
  const auto internAtom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
  const auto rootWindow = reinterpret_cast<RootWindow>(dlsym(x11, "XDefaultRootWindow"));
  const auto sendEvent = reinterpret_cast<SendEvent>(dlsym(x11, "XSendEvent"));
  const auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
  // Gives back only the reference dlopen took; the functions stay callable because SDL still holds
  // the library.
  dlclose(x11);
  if (internAtom == nullptr || rootWindow == nullptr || sendEvent == nullptr || flush == nullptr) {
    return;
  }
  Display* display = info.info.x11.display;
  const Atom begin = internAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = internAtom(display, "_NET_STARTUP_INFO", False);
  const Window root = rootWindow(display);
  bool first = true;
  for (const std::string& piece : StartupMessagePieces(StartupRemoveMessage(id))) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = info.info.x11.window;
    // The first piece opens the message and the later ones continue it; all name the same window,
    // by which a receiver joins them.
    event.xclient.message_type = first ? begin : more;
    event.xclient.format = 8;
    std::memcpy(event.xclient.data.b, piece.data(), kPieceBytes);
    // Sent to the root window, it reaches the clients that selected property changes there.
    sendEvent(display, root, False, PropertyChangeMask, &event);
    first = false;
  }
  // Xlib buffers requests, so without this the pieces could wait for some later call.
  flush(display);
}

}  // namespace veldran
