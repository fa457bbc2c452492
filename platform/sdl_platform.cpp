#include "sdl_platform.h"

#include <SDL.h>
#include <locale.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <future>

#include "event_loop.h"
#include "file_store.h"
#include "main_form.h"
#include "sdl_bitmap_io.h"
#include "startup.h"
#include "ttf_text.h"

namespace veldran {

SdlPlatform::SdlPlatform() = default;

SdlPlatform::~SdlPlatform() = default;

InstanceGuard SdlPlatform::TakeInstanceGuard(std::string_view name) {
  guard_.emplace(name);
  switch (guard_->State()) {
    case InstanceLock::Outcome::Held:
      return {GuardOutcome::Taken, {}};
    case InstanceLock::Outcome::TakenElsewhere:
      return {GuardOutcome::HeldByAnotherCopy, {}};
    case InstanceLock::Outcome::Failed:
      break;
  }
  return {GuardOutcome::Failed, guard_->Error()};
}

void SdlPlatform::ReleaseInstanceGuard() {
  guard_.reset();
}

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

std::string SdlPlatform::TileSheetPath() {
  return ProgramDir() + kTileSheetName;
}

std::string SdlPlatform::SettingsPath() {
  return ProgramDir() + kSettingsName;
}

bool SdlPlatform::FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

Bitmap SdlPlatform::LoadBitmap(const std::string& path) {
  return LoadBmpFile(path);
}

std::optional<std::string> SdlPlatform::ReadSettingsText() {
  return ReadWholeFile(SettingsPath());
}

void SdlPlatform::WriteSettingsText(std::string_view text) {
  WriteFileAtomically(SettingsPath(), text);
}

TextRasterizer& SdlPlatform::Font() {
  return *font_;
}

void SdlPlatform::ShowPicture(const Bitmap& picture) {
  if (window_) {
    window_->ShowPicture(picture);
  }
}

// Always on standard error too: with no display there is no box, and a
// player starting the game from a terminal sees why it did not open.
void SdlPlatform::ShowMessage(std::string_view text) {
  const std::string message(text);
  std::fprintf(stderr, "%s: %s\n", kAppTitle.data(), message.c_str());
  SDL_Window* owner = window_ && window_->Shown() ? window_->Handle() : nullptr;
  SDL_ShowSimpleMessageBox(0, kAppTitle.data(), message.c_str(), owner);
}

namespace {

// The "C" locale for the calling thread alone, while alive.
class PlainLocale {
 public:
  PlainLocale()
      : plain_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))),
        before_(plain_ != nullptr ? uselocale(plain_) : nullptr) {}
  ~PlainLocale() {
    if (plain_ != nullptr) {
      uselocale(before_);
      freelocale(plain_);
    }
  }
  PlainLocale(const PlainLocale&) = delete;
  PlainLocale& operator=(const PlainLocale&) = delete;

 private:
  locale_t plain_;
  locale_t before_;
};

// On a thread of its own where one can be had, else when first waited for.
constexpr std::launch kSideBySide = std::launch::async | std::launch::deferred;

// Finds and opens the face and renders the glyphs of the first screen. Runs
// beside SDL's start, which briefly switches the process to the user's locale
// for the keyboard's input method; this keeps to a "C" locale of its own, so
// fontconfig reads the numbers in its files the same way whenever it runs.
std::unique_ptr<TtfTextRasterizer> OpenFace(const GameWindow& window) {
  const PlainLocale plain;
  auto font = std::make_unique<TtfTextRasterizer>();
  window.PrepareFirstScreen(*font);
  return font;
}

}  // namespace

int SdlPlatform::RunWindow(GameWindow& window) {
  // The window surface is the cheap path; a GPU renderer on a machine without
  // one falls back to software GL at many times the cost. A player can still
  // ask for it through SDL's own environment variable.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The face is found, opened and given the first screen's glyphs on a thread
  // of its own while SDL starts: the two take about as long, and the window
  // appears that much sooner. The thread touches nothing but fontconfig,
  // SDL_ttf and the face, and is done before anything else uses the face.
  // Should SDL fail, its error is the one told, as it would be if the two ran
  // in turn.
  try {
    std::future<std::unique_ptr<TtfTextRasterizer>> face =
        std::async(kSideBySide, OpenFace, std::cref(window));
    video_.emplace(SDL_INIT_VIDEO);
    font_ = face.get();
    window_.emplace();
    window.Create();  // the hidden window takes the first picture over
    window_->Show();
    window_->Repaint(window.Picture());
    RunEventLoop(*window_, window);
  } catch (const std::exception& e) {
    window_.reset();  // a box must not belong to a window that was never shown
    ShowMessage(e.what());
    return kExitRefused;
  }
  return kExitOk;
}

}  // namespace veldran
