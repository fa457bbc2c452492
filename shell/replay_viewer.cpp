// The replay viewer's frames and keys.
#include "replay_viewer.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace veldran {
namespace {

// The arrows, as the keyboard's virtual-key codes give them.

}  // namespace

ReplayViewer::ReplayViewer(Desktop desktop, const Replay& replay, const LanguageSources& languages)
    : messages_(desktop.messages),
      dice_(replay.seed),
      form_(desktop, clock_, dice_, WindowRole::Watch(), languages),
      driver_(form_, clock_, dice_, replay) {}

void ReplayViewer::PrepareFirstScreen(TextRasterizer& font) const {
  form_.PrepareFirstScreen(font);
}

// The window reads the settings for the player's scale and full screen only;
// its close, which would write them, never runs.
void ReplayViewer::Create() {
  form_.FormCreate();
  driver_.Start();
  form_.ShowCurrentScreen();
}

void ReplayViewer::Tick(std::uint32_t, std::uint32_t) {
  if (verdict_) {
    if (++afterTicks_ > kGameOverTicks) {
      quit_ = true;
    }
    return;
  }
  std::size_t budget = kReplayInputsPerFrame;
  for (int tick = 0; tick < Speed(); ++tick) {
    const ReplayStep step = driver_.Step(budget);
    if (step == ReplayStep::Busy) {
      break;
    }
    if (step == ReplayStep::Over) {
      verdict_ = driver_.Verdict();
      if (verdict_->desyncTick) {
        messages_.Remark("desync at tick " + std::to_string(*verdict_->desyncTick) +
                         ": the replay does not play to its recorded result");
      }
      break;
    }
  }
  form_.ShowCurrentScreen();
}

void ReplayViewer::ChangeSpeed(int step) {
  const auto last = static_cast<int>(std::size(kReplaySpeeds)) - 1;
  const int speed = std::clamp(static_cast<int>(speed_) + step, 0, last);
  if (speed != static_cast<int>(speed_)) {
    speed_ = static_cast<std::size_t>(speed);
    form_.MarkReplaySpeed(Speed());
    form_.ShowCurrentScreen();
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
  } else if (key == kVkRight || key == kVkLeft) {
    ChangeSpeed(key == kVkRight ? 1 : -1);
  } else if (key == kVkMute) {
    form_.ToggleMute();
  }
}

void ReplayViewer::PadPressed(PadInput input) {
  if (input == PadInput::Start) {
    paused_ = !paused_;
  } else if (input == PadInput::Right || input == PadInput::Left) {
    ChangeSpeed(input == PadInput::Right ? 1 : -1);
  }
}

}  // namespace veldran
