// The yardstick for the key-to-sound benchmark: about the least an SDL2
// program can do to be heard when a key goes down. A small window to take
// the keys, and an audio device open all along (22050 Hz, 16-bit mono,
// 512-sample buffers filled by SDL's callback): a key down asks for a click,
// which the callback starts at the head of the next buffer it fills. The
// window's close button ends it.
#include <SDL.h>

#include <atomic>
#include <cstdio>

namespace {

constexpr int kRate = 22050;
constexpr Uint16 kBufferSamples = 512;
// A 441 Hz square wave for 25 ms, at a quarter of full scale.
constexpr int kClickSamples = kRate / 40;
constexpr int kHalfPeriod = 25;
constexpr Sint16 kLevel = 8192;

std::atomic<bool> asked{false};
int clickLeft = 0;  // on SDL's audio thread alone
int phase = 0;

void SDLCALL Fill(void*, Uint8* stream, int length) {
  auto* out = reinterpret_cast<Sint16*>(stream);
  const int samples = length / static_cast<int>(sizeof(Sint16));
  if (asked.exchange(false)) {
    clickLeft = kClickSamples;
    phase = 0;
  }
  for (int i = 0; i < samples; ++i) {
    Sint16 s = 0;
    if (clickLeft > 0) {
      s = (phase / kHalfPeriod) % 2 == 0 ? kLevel : static_cast<Sint16>(-kLevel);
      ++phase;
      --clickLeft;
    }
    out[i] = s;
  }
}

int Fail(const char* what) {
  std::fprintf(stderr, "sdl_click: %s: %s\n", what, SDL_GetError());
  return 1;
}

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
    return Fail("cannot start SDL");
  }
  SDL_Window* window = SDL_CreateWindow("sdl_click", 0, 0, 320, 240, 0);
  if (window == nullptr) {
    return Fail("cannot open the window");
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) {
    return Fail("no window surface");
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 40, 40));
  SDL_UpdateWindowSurface(window);

  SDL_AudioSpec wanted{};
  wanted.freq = kRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = Fill;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    return Fail("cannot open the sound device");
  }
  SDL_PauseAudioDevice(device, 0);

  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0) {
    if (event.type == SDL_QUIT) {
      break;
    }
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
      asked = true;
    }
  }
  SDL_CloseAudioDevice(device);
  SDL_Quit();
  return 0;
}
