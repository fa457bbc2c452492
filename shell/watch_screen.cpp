// The viewer inside the window.
#include "watch_screen.h"

#include <utility>

namespace veldran {

void WatchScreen::Relay::ShowPicture(const Bitmap& picture) {
  target_.canvas.Mode = CopyMode::Plain;
  for (const PixelRect& r : picture.Drawn()) {
    target_.canvas.CopyRect(r.x, r.y, picture, r.x, r.y, r.w, r.h);
  }
}

WatchScreen::WatchScreen(Desktop desktop, Bitmap& picture, Replay replay,
                         const LanguageSources& languages, bool muted, int volume, bool playInfo)
    : replay_(std::move(replay)),
      relay_(desktop.pictures, picture),
      viewer_({desktop.files, relay_, desktop.messages, desktop.sounds}, replay_, languages) {
  viewer_.Create();
  viewer_.SetMuted(muted);
  viewer_.FollowChoices(volume, playInfo);
}

// The frames are laid into the picture as each is handed over, only what
// changed since the frame before; the first time, over what the window
// showed before, the whole frame.
void WatchScreen::Draw(Canvas& c) const {
  if (whole_) {
    whole_ = false;
    c.Mode = CopyMode::Plain;
    c.CopyRect(0, 0, viewer_.Picture(), 0, 0, kScreenWidth, kScreenHeight);
  }
}

ScreenStep WatchScreen::After() const {
  return viewer_.WantsToQuit() ? ScreenStep::Leave : ScreenStep::Redraw;
}

ScreenStep WatchScreen::KeyPressed(std::uint16_t key, bool repeat) {
  viewer_.KeyPressed(key, repeat);
  return After();
}

ScreenStep WatchScreen::PadPressed(PadInput input) {
  viewer_.PadPressed(input);
  return After();
}

ScreenStep WatchScreen::Tick() {
  viewer_.Tick();
  return After();
}

}  // namespace veldran
