// Mixing with room to spare: a stateless soft knee instead of a limiter, so
// that any stretch of the timeline mixes the same however often it is mixed.
#include "mixer.h"

#include <algorithm>
#include <cmath>

namespace veldran::sound {
namespace {

constexpr double kFullScale = 32767.0;

// The plain sum below the knee; above it a tanh that meets it with the same
// slope and only approaches full scale.
double Bend(double x) {
  const double magnitude = std::abs(x);
  if (magnitude <= Mixer::kKnee) {
    return x;
  }
  const double room = 1.0 - Mixer::kKnee;
  const double bent = Mixer::kKnee + room * std::tanh((magnitude - Mixer::kKnee) / room);
  return x < 0 ? -bent : bent;
}

}  // namespace

void Mixer::SetVolume(int percent) {
  const double share = std::clamp(percent, 0, 100) / 100.0;
  gain_ = share * share;
}

void Mixer::Start(std::span<const std::int16_t> clip, std::int64_t at) {
  if (clip.empty()) {
    return;
  }
  const auto again = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return v.clip.data() == clip.data() && at - v.start < kRestartWithin;
  });
  if (again != voices_.end()) {
    voices_.erase(again);
  } else if (voices_.size() >= kMaxVoices) {
    voices_.erase(voices_.begin());
  }
  voices_.push_back({clip, at});
}

void Mixer::Forget(std::int64_t at) {
  std::erase_if(voices_, [at](const Voice& v) { return v.End() <= at; });
}

void Mixer::Render(std::int64_t from, std::span<std::int16_t> out) const {
  std::vector<double> sum(out.size(), 0.0);
  const std::int64_t to = from + static_cast<std::int64_t>(out.size());
  for (const Voice& v : voices_) {
    const std::int64_t first = std::max(from, v.start);
    const std::int64_t last = std::min(to, v.End());
    for (std::int64_t t = first; t < last; ++t) {
      sum[static_cast<std::size_t>(t - from)] += v.clip[static_cast<std::size_t>(t - v.start)];
    }
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<std::int16_t>(std::lround(Bend(sum[i] * gain_ / kFullScale) * kFullScale));
  }
}

std::int64_t Mixer::End() const {
  std::int64_t end = 0;
  for (const Voice& v : voices_) {
    end = std::max(end, v.End());
  }
  return end;
}

}  // namespace veldran::sound
