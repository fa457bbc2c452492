// SplitMix64 and its bias-free reduction to ten values.
#include "digit_dice.h"

#include <algorithm>
#include <limits>

namespace veldran {

std::uint64_t DigitDice::Next() {
  state_ += 0x9E3779B97F4A7C15u;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

std::uint8_t DigitDice::DrawDigitIndex() {
  before_[next_] = state_;
  next_ = (next_ + 1) % before_.size();
  kept_ = std::min(kept_ + 1, before_.size());
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // 2^64 less its remainder by ten: the stream's values from here up would
  // favour 0 to 5.
  constexpr std::uint64_t kLimit = kMax - (kMax % 10 + 1) % 10 + 1;
  static_assert(kLimit % 10 == 0 && kMax - kLimit < 10);
  for (;;) {
    const std::uint64_t x = Next();
    if (x < kLimit) {
      return static_cast<std::uint8_t>(x % 10);
    }
  }
}

void DigitDice::GiveBack(int draws) {
  for (; draws > 0 && kept_ > 0; --draws, --kept_) {
    next_ = (next_ + before_.size() - 1) % before_.size();
    state_ = before_[next_];
  }
}

}  // namespace veldran
