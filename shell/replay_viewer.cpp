// The replay viewer's ticks and keys.
#include "replay_viewer.h"

namespace veldran {

ReplayViewer::ReplayViewer(ShellPlatform& platform, const Replay& replay)
    : dice_(replay.seed), form_(platform, clock_, dice_), driver_(form_, clock_, dice_, replay) {}

void ReplayViewer::PrepareFirstScreen(TextRasterizer& font) const {
  form_.PrepareFirstScreen(font);
}

// The window reads the settings for the player's scale and full screen only;
// its close, which would write them, never runs.
void ReplayViewer::Create() {
  form_.FormCreate();
  form_.ReplayMark = true;
  driver_.Start();
  form_.RefleshImage();
}

void ReplayViewer::Tick() {
  if (driver_.Step()) {
    return;
  }
  if (++afterTicks_ > kGameOverTicks) {
    quit_ = true;
  }
}

void ReplayViewer::KeyPressed(std::uint16_t key, bool repeat) {
  if (repeat) {
    return;
  }
  if (key == kVkEscape) {
    quit_ = true;
  } else if (key == kVkPause) {
    paused_ = !paused_;
  } else if (key == kVkMute) {
    form_.ToggleMute();
  }
}

void ReplayViewer::PadPressed(PadInput input) {
  if (input == PadInput::Start) {
    paused_ = !paused_;
  }
}

}  // namespace veldran
