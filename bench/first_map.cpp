// The launch clock of the desktop benchmark: waits for the first top-level
// window to be mapped on the display and prints when that happened, on the
// monotonic clock the starting script reads too, so the launch time has no
// polling step in it. Given probes, it then waits for the first picture: the
// moment every probed pixel of the window shows its colour.
//
// Usage: first_map [TIMEOUT_SECONDS [X,Y=RRGGBB | X,Y=* ...]]
// A probe names a pixel of the window and its colour, or * for any colour but
// black (a window freshly mapped on Xvfb shows black until it is drawn into).
// Prints "ready" once it listens (start the program only after that), then
// "MAP_NS WINDOW_ID", or "MAP_NS WINDOW_ID PICTURE_NS" with probes, for the
// first MapNotify of a child of the root window that is not override-redirect
// (menus and tooltips are). Exits 1 if nothing came in time, 2 on a bad probe.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct Probe {
  int x = 0;
  int y = 0;
  bool anyColour = false;
  unsigned long rgb = 0;
};

bool ParseProbe(const char* text, Probe& probe) {
  char colour[8] = {};
  if (std::sscanf(text, "%d,%d=%7s", &probe.x, &probe.y, colour) != 3) {
    return false;
  }
  if (colour[0] == '*' && colour[1] == '\0') {
    probe.anyColour = true;
    return true;
  }
  char* end = nullptr;
  probe.rgb = std::strtoul(colour, &end, 16);
  return end == colour + 6;
}

// A window that is not viewable yet answers XGetImage with an error: that is
// "not yet", not a failure.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

bool Shows(Display* display, Window window, const Probe& probe) {
  XImage* image = XGetImage(display, window, probe.x, probe.y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) {
    return false;
  }
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
  XDestroyImage(image);
  return probe.anyColour ? pixel != 0 : pixel == probe.rgb;
}

}  // namespace

int main(int argc, char** argv) {
  const double timeoutSeconds = argc > 1 ? std::atof(argv[1]) : 30.0;
  std::vector<Probe> probes;
  for (int i = 2; i < argc; ++i) {
    Probe probe;
    if (!ParseProbe(argv[i], probe)) {
      std::fprintf(stderr, "first_map: %s is no probe (X,Y=RRGGBB or X,Y=*)\n", argv[i]);
      return 2;
    }
    probes.push_back(probe);
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first_map: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);  // the selection is in force before we say so
  std::printf("ready\n");
  std::fflush(stdout);

  const std::int64_t deadline = MonotonicNs() + static_cast<std::int64_t>(timeoutSeconds * 1e9);
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  std::int64_t mappedAt = 0;
  Window window = 0;
  while (window == 0) {
    while (window == 0 && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      // The time is taken when the event is read, not when the server sent
      // it; we wait in poll() on the connection, so the two are microseconds
      // apart.
      const std::int64_t seen = MonotonicNs();
      if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
        mappedAt = seen;
        window = event.xmap.window;
      }
    }
    const std::int64_t left = deadline - MonotonicNs();
    if (window == 0 && left <= 0) {
      std::fprintf(stderr, "first_map: no window was mapped in %.0f s\n", timeoutSeconds);
      XCloseDisplay(display);
      return 1;
    }
    if (window == 0) {
      poll(&fd, 1, static_cast<int>(left / 1'000'000) + 1);
    }
  }
  if (probes.empty()) {
    std::printf("%lld 0x%lx\n", static_cast<long long>(mappedAt), window);
    XCloseDisplay(display);
    return 0;
  }
  // The pixels are read back every millisecond: the picture's time is known
  // to about that.
  for (;;) {
    bool all = true;
    for (const Probe& probe : probes) {
      all = all && Shows(display, window, probe);
    }
    const std::int64_t now = MonotonicNs();
    if (all) {
      std::printf("%lld 0x%lx %lld\n", static_cast<long long>(mappedAt), window,
                  static_cast<long long>(now));
      XCloseDisplay(display);
      return 0;
    }
    if (now >= deadline) {
      std::fprintf(stderr, "first_map: the window showed no picture in %.0f s\n", timeoutSeconds);
      XCloseDisplay(display);
      return 1;
    }
    const timespec pause{0, 1'000'000};
    nanosleep(&pause, nullptr);
  }
}
