// The yardstick for the desktop benchmark: about the least an SDL2 program
// can do that still looks like our game to the X server. One 640 x 480 window
// on the window surface (X11 shared memory, no GPU renderer), every pixel of it
// repainted and handed over every 50 ms from a one-thread event loop. Keys are
// read and ignored; the window's close button ends it. With --on-key it
// instead sleeps until an event comes and repaints at once for each key
// pressed: the least a program can do to answer a key with a picture.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr Uint64 kTickMs = 50;

// A picture that changes every frame, so nothing upstream could skip a repaint
// as unchanged.
void Paint(SDL_Surface* surface, std::uint32_t frame) {
  if (SDL_MUSTLOCK(surface)) {
    SDL_LockSurface(surface);
  }
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * surface->pitch);
    const auto shade = static_cast<Uint8>((static_cast<std::uint32_t>(y) + frame) & 0x3F);
    const std::uint32_t pixel = SDL_MapRGB(surface->format, shade, 0, 0);
    for (int x = 0; x < surface->w; ++x) {
      row[x] = pixel;
    }
  }
  if (SDL_MUSTLOCK(surface)) {
    SDL_UnlockSurface(surface);
  }
}

int Fail(const char* what) {
  std::fprintf(stderr, "sdl_reference: %s: %s\n", what, SDL_GetError());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool onKey = argc > 1 && std::strcmp(argv[1], "--on-key") == 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return Fail("cannot start SDL");
  }
  SDL_Window* window = SDL_CreateWindow("sdl_reference", 0, 0, kWidth, kHeight, 0);
  if (window == nullptr) {
    SDL_Quit();
    return Fail("cannot open the window");
  }
  SDL_StopTextInput();

  std::uint32_t frame = 0;
  bool running = true;
  Uint64 due = SDL_GetTicks64();
  bool repaint = true;  // the first picture
  while (running && onKey) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (repaint && surface != nullptr) {
      Paint(surface, frame += 16);
      SDL_UpdateWindowSurface(window);
    }
    repaint = false;
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) {
      continue;
    }
    do {
      running = running && event.type != SDL_QUIT;
      repaint = repaint || (event.type == SDL_KEYDOWN && event.key.repeat == 0);
    } while (SDL_PollEvent(&event) != 0);
  }
  while (running) {
    const Uint64 now = SDL_GetTicks64();
    if (now >= due) {
      SDL_Surface* surface = SDL_GetWindowSurface(window);
      if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        return Fail("no 32-bit window surface");
      }
      Paint(surface, frame++);
      SDL_UpdateWindowSurface(window);
      const Uint64 done = SDL_GetTicks64();
      due = done >= due + kTickMs ? done + kTickMs : due + kTickMs;
      continue;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(due - now)) != 0) {
      do {
        running = running && event.type != SDL_QUIT;
      } while (SDL_PollEvent(&event) != 0);
    }
  }
  // The window and the connections are left to the end of the process. SDL
  // 2.26 may still have a wake-up for the window in flight on its second X
  // connection when the close arrives; destroying the window ahead of it ends
  // the program with a BadWindow error and status 1 now and then.
  return 0;
}
