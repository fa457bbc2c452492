// The seam's real side: the SDL window with its boxes and its loop.
#include "sdl_platform.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "close_rescue.h"
#include "event_loop.h"
#include "sdl_bitmap_io.h"
#include "standard_error.h"
#include "startup.h"
#include "startup_notice.h"
#include "ttf_text.h"

namespace veldran {
namespace {

// The window whose settings an exit() would lose: set from the moment the
// window has read its settings until its own close begins.
struct OpenWindow {
  SdlPlatform* platform = nullptr;
  GameWindow* window = nullptr;
};
OpenWindow g_open;

// When the X server goes away, Xlib's handler for the broken connection ends
// the process with exit(), from inside whichever SDL call was talking to the
// server; neither offers a way back to the event loop. So the settings are
// saved on the way out, from atexit. That is safe for the game: there is one
// thread; the close reads only the window's own fields, which every handler
// has left whole by the time it talks to the display (the event wait, or the
// hand-over of a finished picture); and it writes only files. It must not
// touch the display again: failures go to standard error only. The exit
// status stays Xlib's, 1.
void SaveOnUnexpectedExit() {
  const OpenWindow open = std::exchange(g_open, OpenWindow{});
  if (open.window == nullptr) {
    return;
  }
  open.platform->StopBoxes();
  SayOnStandardError("the window has gone; saving the settings before the game ends");
  open.platform->CloseWindow(*open.window);
}

// Armed for the window's lifetime in RunWindow; disarmed before its own close.
class SaveOnExit {
 public:
  SaveOnExit(SdlPlatform& platform, GameWindow& window) {
    static const bool registered = std::atexit(SaveOnUnexpectedExit) == 0;
    if (registered) {
      g_open = {&platform, &window};
    }
  }
  ~SaveOnExit() { g_open = {}; }
  SaveOnExit(const SaveOnExit&) = delete;
  SaveOnExit& operator=(const SaveOnExit&) = delete;
};

}  // namespace

SdlPlatform::SdlPlatform() = default;

SdlPlatform::~SdlPlatform() = default;

Bitmap SdlPlatform::LoadBitmap(const std::string& path) {
  return LoadBmpFile(path);
}

TextRasterizer& SdlPlatform::Font() {
  return *font_;
}

void SdlPlatform::ShowPicture(const Bitmap& picture) {
  if (window_) {
    const DisplayCall handOver;  // the picture is finished
    window_->ShowPicture(picture);
  }
}

void SdlPlatform::Remark(std::string_view text) {
  SayOnStandardError(text);
}

// Always on standard error too: with no display there is no box, and a
// player starting the game from a terminal sees why it did not open.
void SdlPlatform::ShowMessage(std::string_view text) {
  SayOnStandardError(text);
  const std::string message(text);
  if (!boxes_) {
    return;
  }
  SDL_Window* owner = window_ && window_->Shown() ? window_->Handle() : nullptr;
  SDL_ShowSimpleMessageBox(0, kAppTitle.data(), message.c_str(), owner);
}

void SdlPlatform::StopBoxes() {
  boxes_ = false;
}

bool SdlPlatform::CloseWindow(GameWindow& window) {
  if (rescue_ && !rescue_->SaveTaken()) {
    for (;;) {
      ::pause();  // the rescue saves, and ends the process
    }
  }
  const bool saved = SaveSettings(window);
  if (rescue_) {
    rescue_->Saved(saved);
  }
  return saved;
}

bool SdlPlatform::SaveSettings(GameWindow& window) {
  if (signals_) {
    signals_->SaveBegins();
  }
  const bool saved = window.Close();
  if (signals_) {
    signals_->SaveEnds();
  }
  return saved;
}

// A close asked for by a signal (a logout, a service manager, a closed
// terminal) may have nobody at the screen: a failed save is reported on
// standard error only, and the process ends all the same. Whoever asked, a
// failed save is the exit status's business.
int SdlPlatform::RunWindow(GameWindow& window) {
  bool saved = false;
  try {
    if (!video_ && !OpenDisplay(&window)) {
      return kExitFailure;
    }
    if (fontError_) {
      std::rethrow_exception(std::exchange(fontError_, nullptr));
    }
    if (preparedFor_ != &window) {
      window.PrepareFirstScreen(*font_);
    }
    window.Create();  // the settings read, the first picture drawn
    const DisplaySettings settings = window.DisplayChoice();
    const WindowPlace place = PlaceWindow(settings);
    window_.emplace(place.scale, place.display);
    if (fullscreenRequest_.value_or(settings.fullscreen.value_or(false))) {
      window_->SetFullscreen(true);
    }
    window.ShownAs(scaleRequest_.value_or(settings.scale.value_or(ScaleRequest::Auto())),
                   window_->Fullscreen());
    CloseRequest request = CloseRequest::ByPlayer;
    // A signal's save needs no display: nobody may be at the screen.
    rescue_.emplace([this, &window] {
      StopBoxes();
      return SaveSettings(window);
    });
    {
      const SaveOnExit guard(*this, window);
      signals_->WindowOpens();  // from here a signal closes the window and saves
      {
        const DisplayCall showing;
        window_->Show();
        window_->Repaint(window.Picture());
        EndStartupNotification(window_->Handle());
      }
      OpenPads();  // after the first picture: a start must not wait for them
      request = RunEventLoop(*window_, window, pads_);
    }
    sound_.Stop();  // nothing sounds on after the window
    if (request == CloseRequest::BySignal) {
      StopBoxes();
    }
    saved = CloseWindow(window);
    rescue_.reset();
  } catch (const std::exception& e) {
    window_.reset();  // a box must not belong to a window that was never shown
    ShowMessage(e.what());
    return kExitFailure;
  }
  return saved ? kExitOk : kExitFailure;
}

}  // namespace veldran
