// The launch clock of the desktop benchmark: waits for the first top-level
// window to be mapped on the display and prints when that happened, on the
// monotonic clock the starting script reads too, so the launch time has no
// polling step in it.
//
// Usage: first_map [TIMEOUT_SECONDS]
// Prints "ready" once it listens (start the program only after that), then
// "MONOTONIC_NS WINDOW_ID" for the first MapNotify of a child of the root
// window that is not override-redirect (menus and tooltips are).
// Exits 1 if no window was mapped in time.
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  const double timeoutSeconds = argc > 1 ? std::atof(argv[1]) : 30.0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first_map: cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);  // the selection is in force before we say so
  std::printf("ready\n");
  std::fflush(stdout);

  const std::int64_t deadline = MonotonicNs() + static_cast<std::int64_t>(timeoutSeconds * 1e9);
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      // The time is taken when the event is read, not when the server sent
      // it; we wait in poll() on the connection, so the two are microseconds
      // apart.
      const std::int64_t seen = MonotonicNs();
      if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
        std::printf("%lld 0x%lx\n", static_cast<long long>(seen), event.xmap.window);
        XCloseDisplay(display);
        return 0;
      }
    }
    const std::int64_t left = deadline - MonotonicNs();
    if (left <= 0) {
      std::fprintf(stderr, "first_map: no window was mapped in %.0f s\n", timeoutSeconds);
      XCloseDisplay(display);
      return 1;
    }
    poll(&fd, 1, static_cast<int>(left / 1'000'000) + 1);
  }
}
