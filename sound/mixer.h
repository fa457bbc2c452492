// The voices that sound at once, mixed into one channel. Every voice stands on
// one timeline, in samples counted from the opening of the device, so what
// has been mixed ahead and not yet played can be mixed again, with a new
// voice in it, at any time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace veldran::sound {

class Mixer {
 public:
  // More voices than this never sound at once: the oldest one gives way.
  static constexpr std::size_t kMaxVoices = 8;
  // A clip started again within this many samples of its last start takes
  // the place of that voice instead of doubling it: a burst of presses does
  // not pile up into one loud sound.
  static constexpr std::int64_t kRestartWithin = 1024;
  // Below this share of full scale the mix is the plain sum; above it, it
  // bends smoothly towards full scale and never reaches it.
  static constexpr double kKnee = 0.6;

  // 0 to 100: 100 plays the clips as they are, 50 about half as loud to the
  // ear (a quarter of the amplitude), 0 silent.
  void SetVolume(int percent);
  // Sounds `clip` from sample `at` on. `clip` must outlive the voice.
  void Start(std::span<const std::int16_t> clip, std::int64_t at);
  // Drops the voices that have ended by sample `at`.
  void Forget(std::int64_t at);
  void Clear() { voices_.clear(); }

  // The mix of samples `from` to `from + out.size()`.
  void Render(std::int64_t from, std::span<std::int16_t> out) const;
  // The sample after the last voice's end; 0 while there are no voices.
  std::int64_t End() const;
  std::size_t Voices() const { return voices_.size(); }

 private:
  struct Voice {
    std::span<const std::int16_t> clip;
    std::int64_t start;
    std::int64_t End() const { return start + static_cast<std::int64_t>(clip.size()); }
  };

  std::vector<Voice> voices_;  // oldest first
  double gain_ = 1.0;
};

}  // namespace veldran::sound
