// Times a key to its picture: presses a key through the XTest extension, as a
// player's keyboard would reach the X server, and reads a box of the window
// back from the X server until its pixels change. Prints one time a line, in
// microseconds, from the press to the first changed read-back.
//
// Usage: key_to_picture WINDOW X Y W H KEY COUNT [GAP_MS]
// WINDOW in hex or decimal; the box in the window's own pixels; KEY an X key
// name (the same key again and again, each press expected to change the box);
// GAP_MS the pause between presses (default 150), so that each press finds the
// program asleep again.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using FakeKey = int (*)(Display*, unsigned int, Bool, unsigned long);

std::vector<unsigned char> Grab(Display* display, Window window, int x, int y, int w, int h) {
  XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  std::vector<unsigned char> bytes;
  if (image != nullptr) {
    const auto* data = reinterpret_cast<const unsigned char*>(image->data);
    bytes.assign(data, data + static_cast<std::size_t>(image->bytes_per_line) *
                                  static_cast<std::size_t>(image->height));
    XDestroyImage(image);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 8) {
    std::fprintf(stderr, "usage: key_to_picture WINDOW X Y W H KEY COUNT [GAP_MS]\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  const int w = std::atoi(argv[4]);
  const int h = std::atoi(argv[5]);
  const KeySym sym = XStringToKeysym(argv[6]);
  const int count = std::atoi(argv[7]);
  const int gapMs = argc > 8 ? std::atoi(argv[8]) : 150;
  Display* display = XOpenDisplay(nullptr);
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
  const auto fakeKey =
      xtst == nullptr ? nullptr : reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent"));
  if (display == nullptr || fakeKey == nullptr || sym == NoSymbol) {
    std::fprintf(stderr, "key_to_picture: no display, no XTest or no key %s\n", argv[6]);
    return 1;
  }
  const unsigned int code = XKeysymToKeycode(display, sym);
  for (int i = 0; i < count; ++i) {
    const std::vector<unsigned char> before = Grab(display, window, x, y, w, h);
    if (before.empty()) {
      std::fprintf(stderr, "key_to_picture: cannot read the window back\n");
      return 1;
    }
    const Clock::time_point pressed = Clock::now();
    fakeKey(display, code, True, 0);
    fakeKey(display, code, False, 0);
    XFlush(display);
    bool changed = false;
    while (Clock::now() - pressed < std::chrono::seconds(2)) {
      if (Grab(display, window, x, y, w, h) != before) {
        changed = true;
        break;
      }
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - pressed).count();
    if (!changed) {
      std::fprintf(stderr, "key_to_picture: press %d changed nothing in 2 s\n", i + 1);
      return 1;
    }
    std::printf("%lld\n", static_cast<long long>(took));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
  }
  return 0;
}
