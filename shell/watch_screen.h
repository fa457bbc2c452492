// A recorded game watched inside the game's window, opened from the Records
// screen: the replay viewer's frames laid into the window's picture, its
// keys and pad, and its ticks while it plays. It leaves at the game's end
// or on Escape.
#pragma once

#include <cstdint>

#include "main_form.h"
#include "own_screen.h"
#include "replay.h"
#include "replay_viewer.h"

namespace veldran {

class WatchScreen final : public OwnScreen {
 public:
  // `picture` is the window's own, which the viewer's frames are laid into;
  // the desktop's files, messages and sound are the window's. It must
  // outlive the screen.
  // `muted`, `volume` and `playInfo`: the watching window's choices now.
  WatchScreen(Desktop desktop, Bitmap& picture, Replay replay, const LanguageSources& languages,
              bool muted, int volume, bool playInfo);

  void Draw(Canvas& c) const override;
  ScreenStep KeyPressed(std::uint16_t key, bool repeat) override;
  void MuteChanged(bool muted) override { viewer_.SetMuted(muted); }
  ScreenStep PadPressed(PadInput input) override;
  // None while paused: the screen then costs nothing.
  bool WantsTicks() const override { return viewer_.QuietTicks() == 0; }
  ScreenStep Tick() override;

  const ReplayViewer& Viewer() const { return viewer_; }

 private:
  // Takes each frame the viewer hands over into the window's picture, only
  // what was drawn, and loads what the viewer loads from the desktop.
  class Relay final : public GamePictures {
   public:
    Relay(GamePictures& desktop, Bitmap& target) : desktop_(desktop), target_(target) {}
    Bitmap LoadBitmap(const std::string& path) override { return desktop_.LoadBitmap(path); }
    TextRasterizer& Font() override { return desktop_.Font(); }
    void ShowPicture(const Bitmap& picture) override;

   private:
    GamePictures& desktop_;
    Bitmap& target_;
  };

  ScreenStep After() const;

  Replay replay_;
  Relay relay_;
  mutable bool whole_ = true;
  ReplayViewer viewer_;
};

}  // namespace veldran
