// The desktop side of the platform: which display, which face, which scale.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "child_check.h"
#include "close_signals.h"
#include "display_check.h"
#include "sdl_platform.h"
#include "standard_error.h"
#include "thread_start.h"
#include "ttf_text.h"

namespace veldran {
namespace {

constexpr const char* kWindowClass = "veldran";
// From the build, which names the desktop entry and the metadata alike.
constexpr const char* kApplicationId = VELDRAN_APP_ID;

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

// What SDL 2 does by default suits a full-screen action game, not a puzzle in
// a window on a desktop: it keeps the screensaver off and asks an X11
// compositor to step aside (some desktops flicker when it does). The window
// class lets the desktop match the window to our menu entry even when the
// executable has another name. All at the lowest priority, so the player's
// own SDL environment variables win.
void SetDesktopManners() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_APP_NAME, kAppTitle.data(), SDL_HINT_DEFAULT);
  // SDL 2.26 takes the class from these environment variables only (else from
  // the executable's name); the last argument 0 keeps a value already set.
  ::setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", kApplicationId, 0);
  // The window surface is the cheap path; a GPU renderer on a machine without
  // one falls back to software GL at many times the cost.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

// SDL's keyboard opens the X input method (or xkbcommon's compose table) in
// the session's locale, which for a UTF-8 locale reads a compose table of
// thousands of lines and keeps it: tens of milliseconds before the first
// picture and most of a megabyte for good. The game reads keys, never
// composed text, so the video starts in the C locale; the variable is given
// back as it was as soon as the video is up.
class PlainLocaleForVideo {
 public:
  PlainLocaleForVideo() : saved_(Environment("LC_ALL")) { ::setenv("LC_ALL", "C", 1); }
  ~PlainLocaleForVideo() {
    if (saved_) {
      ::setenv("LC_ALL", saved_->c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
  }
  PlainLocaleForVideo(const PlainLocaleForVideo&) = delete;
  PlainLocaleForVideo& operator=(const PlainLocaleForVideo&) = delete;

 private:
  std::optional<std::string> saved_;
};

// A display that takes longer than this to answer is taken for none.
constexpr std::chrono::seconds kDisplayAnswerLimit{5};

// Without DISPLAY, SDL has only Wayland to show a window on, and SDL 2.26's
// Wayland start crashes when WAYLAND_DISPLAY names a socket that is no
// compositor, and waits for ever on one that never answers. So unless the
// player chose the driver, the start is tried first in a child process: its
// crash, its hang or its failure become the no-display message, and libwayland's
// own complaints stay in the child.
bool DisplayNeedsTrying() {
  const auto display = Environment("DISPLAY");
  const auto driver = Environment(SDL_HINT_VIDEODRIVER);
  return (!display || display->empty()) && (!driver || driver->empty());
}

bool VideoStartsVisibly() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && !ShowsNothingUnasked(driver, "");
}

}  // namespace

// Runs beside SDL's video start, on a thread that takes none of the close
// signals: they must find the event loop's thread.
void SdlPlatform::PrepareFace(const GameWindow* firstScreen) {
  try {
    font_ = std::make_unique<TtfTextRasterizer>();
    if (firstScreen != nullptr) {
      firstScreen->PrepareFirstScreen(*font_);
      preparedFor_ = firstScreen;
    }
  } catch (...) {
    fontError_ = std::current_exception();
  }
}

// SDL's events start alone first: that touches no display, and sets SDL's
// handlers for SIGINT and SIGTERM, which the game's own take over before the
// display is opened. So a start that hangs on the display, or later on a box,
// can always be ended.
bool SdlPlatform::OpenDisplay(const GameWindow* firstScreen) {
  SetDesktopManners();
  try {
    const CloseSignalsHeldBack held;
    events_.emplace(SDL_INIT_EVENTS);
    signals_.emplace();
    continued_.emplace();
  } catch (const std::exception& e) {
    SayOnStandardError(e.what());
    return false;
  }
  const auto noDisplay = [] {
    SayOnStandardError(NoDisplayMessage(Environment("DISPLAY"), Environment("WAYLAND_DISPLAY")));
    return false;
  };
  if (DisplayNeedsTrying()) {
    const ChildOutcome tried = CheckInChild(VideoStartsVisibly, kDisplayAnswerLimit);
    if (tried != ChildOutcome::Passed && tried != ChildOutcome::NotRun) {
      return noDisplay();
    }
  }
  try {
    const PlainLocaleForVideo plain;
    // fontconfig's lookup and the first screen's glyphs take longer than the
    // video's start: side by side, the first picture comes sooner. The
    // locale's variable is set before the thread starts and given back after
    // it has ended.
    const auto face =
        StartThreadWithoutSignals<std::jthread>([this, firstScreen] { PrepareFace(firstScreen); });
    video_.emplace(SDL_INIT_VIDEO);
  } catch (const std::exception& e) {
    SayOnStandardError(e.what());
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver != nullptr && ShowsNothingUnasked(driver, requested ? requested : "")) {
    video_.reset();
    return noDisplay();
  }
  return true;
}

// The window opens where the top-left corner of the desktop is (at scale 1
// right there, as it always has), centred on that display when scaled.
SdlPlatform::WindowPlace SdlPlatform::PlaceWindow(const DisplaySettings& settings) {
  const SDL_Point corner{0, 0};
  const int display = std::max(SDL_GetPointDisplayIndex(&corner), 0);
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
    usable = {};
  }
  const ScaleChoice choice = ChooseScale(scaleRequest_, settings.scale, {usable.w, usable.h});
  if (choice.tooLarge != 0) {
    SayOnStandardError("a window at scale " + std::to_string(choice.tooLarge) +
                       " does not fit the screen's usable " + std::to_string(usable.w) + " x " +
                       std::to_string(usable.h) + "; the game takes scale " +
                       std::to_string(choice.factor) + ".");
  }
  return {choice.factor, display};
}

// The pads' own mapping file, gamecontrollerdb.txt, may sit beside the
// settings file.
void SdlPlatform::OpenPads() {
  const std::string settings = files_.SettingsPath();
  const std::string folder =
      settings.empty() ? std::string() : std::filesystem::path(settings).parent_path().string();
  pads_.Open(folder.empty() ? std::string() : folder + "/gamecontrollerdb.txt");
}

}  // namespace veldran
