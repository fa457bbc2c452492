// Listens on an X display's root window for startup-notification messages
// (_NET_STARTUP_INFO_BEGIN and _NET_STARTUP_INFO client messages) and prints
// each whole message on a line of its own, flushed, until it is ended.
// Prints "listening" first, once the root window is watched.
#include <X11/Xlib.h>

#include <cstdio>
#include <map>
#include <string>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "startup_listen: no display\n");
    return 1;
  }
  const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
  XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
  XSync(display, False);
  std::printf("listening\n");
  std::fflush(stdout);
  std::map<Window, std::string> partial;  // by the sender's window
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != ClientMessage || event.xclient.format != 8 ||
        (event.xclient.message_type != begin && event.xclient.message_type != more)) {
      continue;
    }
    std::string& text = partial[event.xclient.window];
    if (event.xclient.message_type == begin) {
      text.clear();
    }
    for (int i = 0; i < 20; ++i) {
      const char c = event.xclient.data.b[i];
      if (c == '\0') {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
        partial.erase(event.xclient.window);
        break;
      }
      text += c;
    }
  }
}
