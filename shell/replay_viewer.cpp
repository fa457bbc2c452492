// The replay viewer's frames and keys.
#include "replay_viewer.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

namespace veldran {
namespace {

// The keys of seeking and stepping, as the keyboard's virtual-key codes give them.
constexpr std::uint16_t kVkPageUp = 33;
constexpr std::uint16_t kVkPageDown = 34;
constexpr std::uint16_t kVkHome = 36;
constexpr std::uint16_t kVkComma = 188;
constexpr std::uint16_t kVkPeriod = 190;

}  // namespace

ReplayViewer::ReplayViewer(Desktop desktop, const Replay& replay, const LanguageSources& languages)
    : desktop_(desktop),
      replay_(replay),
      languages_(languages),
      messages_(desktop.messages),
      dice_(replay.seed) {
  form_.emplace(desktop_, clock_, dice_, WindowRole::Watch(), languages_);
  driver_.emplace(*form_, clock_, dice_, replay_);
}

void ReplayViewer::PrepareFirstScreen(TextRasterizer& font) const {
  form_->PrepareFirstScreen(font);
}

// The window reads the settings for the player's scale and full screen only;
// its close, which would write them, never runs.
void ReplayViewer::Create() {
  form_->FormCreate();
  driver_->Start();
  Show();
}

// A window as new, its pace kept, at the game's start, silent: the seek
// that asked for it gives the mute back.
void ReplayViewer::Restart() {
  // What the window shows now: the new picture is handed over whole over it.
  Bitmap shown = std::move(*form_->BackBuffer);
  driver_.reset();
  form_.reset();
  clock_ = ReplayClock();
  // What the settings file says was said when the viewer opened: the window
  // made anew reads it without a word.
  form_.emplace(Desktop(desktop_.files, desktop_.pictures, quiet_, desktop_.sounds), clock_, dice_,
                WindowRole::Watch(), languages_);
  form_->FormCreate();
  ApplyChoices();
  form_->BackBuffer = std::move(shown);
  form_->Sound.Muted = true;
  form_->MarkReplaySpeed(Speed());
  driver_.emplace(*form_, clock_, dice_, replay_);
  driver_->Start();
  verdict_.reset();
  afterTicks_ = 0;
}

void ReplayViewer::FollowChoices(int volume, bool playInfo) {
  choices_ = Choices{volume, playInfo};
  ApplyChoices();
  Show();
}

void ReplayViewer::ApplyChoices() {
  if (choices_) {
    form_->Sound.Volume = choices_->volume;
    desktop_.sounds.SetVolume(choices_->volume);
    form_->PlayInfo = choices_->playInfo;
  }
}

void ReplayViewer::Show() {
  form_->MarkReplayPosition(driver_->Ticks(), replay_.result.ticks, paused_);
  form_->ShowCurrentScreen();
}

void ReplayViewer::SeekTo(std::uint32_t ticks) {
  if (verdict_ && ticks >= driver_->Ticks()) {
    Show();  // at the end already: nothing further to play
    return;
  }
  const bool muted = form_->Sound.Muted;
  if (ticks < driver_->Ticks()) {
    Restart();
  }
  form_->Sound.Muted = true;
  std::size_t budget = std::numeric_limits<std::size_t>::max();
  while (driver_->Ticks() < ticks && !verdict_) {
    if (driver_->Step(budget) == ReplayStep::Over) {
      verdict_ = driver_->Verdict();
    }
  }
  form_->Sound.Muted = muted;
  Show();
}

const std::vector<std::uint32_t>& ReplayViewer::PieceEntries() {
  if (!entries_) {
    entries_ = PieceEntryTicks(replay_);
  }
  return *entries_;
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
    const ReplayStep step = driver_->Step(budget);
    if (step == ReplayStep::Busy) {
      break;
    }
    if (step == ReplayStep::Over) {
      verdict_ = driver_->Verdict();
      if (verdict_->desyncTick) {
        messages_.Remark("desync at tick " + std::to_string(*verdict_->desyncTick) +
                         ": the replay does not play to its recorded result");
      }
      break;
    }
  }
  Show();
}

void ReplayViewer::ChangeSpeed(int step) {
  const auto last = static_cast<int>(std::size(kReplaySpeeds)) - 1;
  const int speed = std::clamp(static_cast<int>(speed_) + step, 0, last);
  if (speed != static_cast<int>(speed_)) {
    speed_ = static_cast<std::size_t>(speed);
    form_->MarkReplaySpeed(Speed());
    Show();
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
    Show();
  } else if (key == kVkRight || key == kVkLeft) {
    ChangeSpeed(key == kVkRight ? 1 : -1);
  } else if (key == kVkMute) {
    form_->ToggleMute();
  } else if (key == kVkPageDown) {
    SeekTo(Ticks() + kReplaySeekTicks);
  } else if (key == kVkPageUp) {
    SeekTo(Ticks() > kReplaySeekTicks ? Ticks() - kReplaySeekTicks : 0);
  } else if (key == kVkHome) {
    SeekTo(0);
  } else if (key == kVkPeriod && paused_) {
    const auto& entries = PieceEntries();
    const auto next = std::upper_bound(entries.begin(), entries.end(), Ticks());
    SeekTo(next == entries.end() ? replay_.result.ticks : *next);
  } else if (key == kVkComma && paused_) {
    const auto& entries = PieceEntries();
    const auto here = std::lower_bound(entries.begin(), entries.end(), Ticks());
    SeekTo(here == entries.begin() ? 0 : *std::prev(here));
  }
}

void ReplayViewer::PadPressed(PadInput input) {
  if (input == PadInput::Start) {
    paused_ = !paused_;
    Show();
  } else if (input == PadInput::Right || input == PadInput::Left) {
    ChangeSpeed(input == PadInput::Right ? 1 : -1);
  }
}

}  // namespace veldran
