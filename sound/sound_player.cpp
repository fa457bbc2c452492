// Opening, feeding and closing the device.
#include "sound_player.h"

#include <algorithm>

#include "effects.h"

namespace veldran::sound {
namespace {

// How long `samples` take to play, rounded up.
std::int64_t Duration(std::int64_t samples) {
  return (samples * 1000 + kSampleRate - 1) / kSampleRate;
}

}  // namespace

void SoundPlayer::Play(std::span<const std::int16_t> clip, std::int64_t nowMs) {
  if (gaveUp_) {
    return;
  }
  if (open_) {
    lastSoundMs_ = nowMs;
    if (Feed(clip)) {
      return;
    }
    // It broke since it was last fed (its server went away, say): shut, and
    // tried again at once, as the sound is due now.
    Shut();
  }
  if (downSinceMs_ && nowMs - *downSinceMs_ < kRetryMs) {
    return;
  }
  if (!device_.Open()) {
    if (hadDevice_) {
      downSinceMs_ = nowMs;
    } else {
      gaveUp_ = true;
    }
    return;
  }
  hadDevice_ = true;
  downSinceMs_.reset();
  open_ = true;
  mixed_ = 0;
  dryMs_.reset();
  mixer_.Clear();
  lastSoundMs_ = nowMs;
  if (!Feed(clip)) {
    Break(nowMs);
  }
}

// What is queued but not yet played is mixed again with the new voice in it,
// which so starts right after what the device has already taken.
bool SoundPlayer::Feed(std::span<const std::int16_t> clip) {
  return device_.Requeue([&](std::size_t stillQueued) {
    const std::int64_t playing = mixed_ - static_cast<std::int64_t>(stillQueued);
    mixer_.Forget(playing);
    mixer_.Start(clip, playing);
    return MixFrom(playing, kAhead);
  });
}

void SoundPlayer::Silence() {
  mixer_.Clear();
  if (open_) {
    Shut();
  }
}

std::optional<std::int64_t> SoundPlayer::Service(std::int64_t nowMs) {
  if (!open_) {
    return std::nullopt;
  }
  std::size_t queued = device_.Queued();
  mixer_.Forget(mixed_ - static_cast<std::int64_t>(queued));
  const bool moreToMix = mixer_.End() > mixed_;
  if (moreToMix && queued <= kRefillAt) {
    const auto more = MixFrom(mixed_, kAhead - queued);
    if (!device_.Queue(more)) {
      Break(nowMs);
      return std::nullopt;
    }
    queued += more.size();
  }
  const std::int64_t quietFrom = lastSoundMs_ + kQuietMs;
  if (mixer_.End() > mixed_) {
    // Back when the queue has fallen to the refill mark.
    return nowMs +
           std::max<std::int64_t>(1, Duration(static_cast<std::int64_t>(queued - kRefillAt)));
  }
  // All is mixed. Nothing but a new sound wakes the thread until the device
  // is to close: when it has played out what it was given, and the quiet
  // second has passed.
  if (queued > 0 || !dryMs_) {
    dryMs_ = nowMs + Duration(static_cast<std::int64_t>(queued));
  }
  const std::int64_t closeMs = std::max(quietFrom, *dryMs_ + kDrainMs);
  if (queued == 0 && nowMs >= closeMs) {
    device_.Close();
    open_ = false;
    return std::nullopt;
  }
  return std::max(closeMs, nowMs + 1);
}

std::span<const std::int16_t> SoundPlayer::MixFrom(std::int64_t from, std::size_t most) {
  const std::int64_t left = std::max<std::int64_t>(0, mixer_.End() - from);
  buffer_.resize(std::min(most, static_cast<std::size_t>(left)));
  mixer_.Render(from, buffer_);
  mixed_ = from + static_cast<std::int64_t>(buffer_.size());
  return buffer_;
}

void SoundPlayer::Shut() {
  mixer_.Clear();
  device_.Close();
  open_ = false;
}

void SoundPlayer::Break(std::int64_t nowMs) {
  Shut();
  downSinceMs_ = nowMs;
}

}  // namespace veldran::sound
