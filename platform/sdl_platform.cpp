#include "sdl_platform.h"

#include <SDL.h>

#include <cstdio>

#include "clock_sources.h"
#include "main_form.h"
#include "regular_file.h"
#include "sdl_bitmap_io.h"
#include "sdl_keys.h"
#include "sdl_wrap.h"
#include "ttf_text.h"

namespace veldran {
namespace {

constexpr Uint64 kTickMs = 50;

}  // namespace

SdlPlatform::SdlPlatform() = default;

SdlPlatform::~SdlPlatform() = default;

std::string SdlPlatform::ProgramDir() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) {
    return "./";
  }
  std::string dir = base;
  SDL_free(base);
  if (dir.empty() || dir.back() != '/') {
    dir += '/';
  }
  return dir;
}

Bitmap SdlPlatform::LoadBitmap(const std::string& path) {
  return LoadBmpFile(path);
}

TextRasterizer& SdlPlatform::Font() {
  return *font_;
}

void SdlPlatform::ShowPicture(const Bitmap& picture) {
  if (!window_) {
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr) {
    return;
  }
  if (SDL_MUSTLOCK(surface)) {
    SDL_LockSurface(surface);
  }
  SDL_ConvertPixels(picture.Width(), picture.Height(), SDL_PIXELFORMAT_RGB888, picture.Pixels(),
                    picture.Width() * 4, surface->format->format, surface->pixels, surface->pitch);
  if (SDL_MUSTLOCK(surface)) {
    SDL_UnlockSurface(surface);
  }
  SDL_UpdateWindowSurface(window_.get());
}

// Always on standard error too: with no display there is no box, and a
// player starting the game from a terminal sees why it did not open.
void SdlPlatform::ShowMessage(std::string_view text) {
  const std::string message(text);
  std::fprintf(stderr, "%s: %s\n", kAppTitle.data(), message.c_str());
  const bool shown = window_ && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_SHOWN) != 0;
  SDL_ShowSimpleMessageBox(0, kAppTitle.data(), message.c_str(), shown ? window_.get() : nullptr);
}

bool SdlPlatform::TakeInstanceGuard(const char* name) {
  guard_.emplace(name);
  return guard_->FirstInstance();
}

void SdlPlatform::ReleaseInstanceGuard() {
  guard_.reset();
}

// The box keeps its short text; the path and what is wrong with it go to
// standard error, for a folder or a broken link is not plainly "missing".
bool SdlPlatform::FileExists(const std::string& path) {
  const std::string why = WhyNoFile(path);
  if (!why.empty()) {
    std::fprintf(stderr, "%s: %s: %s\n", kAppTitle.data(), path.c_str(), why.c_str());
  }
  return why.empty();
}

int SdlPlatform::RunMainWindow() {
  // The window surface is the cheap path; a GPU renderer on a machine without
  // one falls back to software GL at many times the cost. A player can still
  // ask for it through SDL's own environment variable.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SteadyDayClock clock;
  SeededRandom random;
  try {
    video_.emplace(SDL_INIT_VIDEO);
    font_ = std::make_unique<TtfTextRasterizer>();
    TFrm_Main form(*this, clock, random);
    OpenWindow();
    form.FormCreate();
    SDL_ShowWindow(window_.get());
    ShowPicture(form.Img_Main());
    RunLoop(form);
  } catch (const std::exception& e) {
    window_.reset();  // a box must not belong to a window that was never shown
    ShowMessage(e.what());
    return kExitRefused;
  }
  return kExitOk;
}

void SdlPlatform::OpenWindow() {
  window_.reset(sdl::Check(
      SDL_CreateWindow(kAppTitle.data(), 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_HIDDEN),
      "The game window cannot be opened"));
  SDL_StopTextInput();
}

// One thread: events and the 50 ms tick take turns. The loop sleeps in the
// event wait until the next tick is due; a tick that falls due while the loop
// is busy merges into the next one instead of being made up later.
void SdlPlatform::RunLoop(TFrm_Main& form) {
  Uint64 due = SDL_GetTicks64() + kTickMs;
  for (;;) {
    const Uint64 now = SDL_GetTicks64();
    SDL_Event event;
    const int timeout = now >= due ? 0 : static_cast<int>(due - now);
    if (SDL_WaitEventTimeout(&event, timeout) != 0) {
      do {
        if (!Dispatch(form, event)) {
          return;
        }
      } while (SDL_PollEvent(&event) != 0);
    }
    if (SDL_GetTicks64() >= due) {
      form.Tmr_TimerTimer();
      const Uint64 done = SDL_GetTicks64();
      due = done >= due + kTickMs ? done + kTickMs : due + kTickMs;
    }
  }
}

bool SdlPlatform::Dispatch(TFrm_Main& form, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      form.FormClose();
      return false;
    case SDL_KEYDOWN: {
      std::uint16_t key = VirtualKeyFromSdl(event.key.keysym);
      if (key != 0) {
        form.FormKeyDown(key);
      }
      break;
    }
    case SDL_KEYUP:
      form.FormKeyUp();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        form.AppDeactivate();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_RESTORED) {
        ShowPicture(form.Img_Main());
      }
      break;
    default:
      break;
  }
  return true;
}

}  // namespace veldran
