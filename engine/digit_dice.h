// The dice that deal the pieces: a generator and a mapping to 0-9 of the
// game's own, so that a seed deals the same digits whatever compiler and
// standard library built the game, and a recorded game can be dealt again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine_ports.h"

namespace veldran {

// SplitMix64: a 64-bit state, stepped by a fixed odd constant and scrambled.
// Its whole state is one number, so the state at the start of a game is that
// game's seed.
class DigitDice final : public RandomSource {
 public:
  explicit DigitDice(std::uint64_t seed) : state_(seed) {}

  // Uniform whole numbers 0 to 9, without the bias a plain remainder has:
  // the few values at the top of the range that do not fill a whole ten are
  // drawn again.
  std::uint8_t DrawDigitIndex() override;
  void GiveBack(int draws) override;

  std::uint64_t State() const { return state_; }
  void Reseed(std::uint64_t state) {
    state_ = state;
    kept_ = 0;
  }

  // The next 64 bits of the stream.
  std::uint64_t Next();

 private:
  std::uint64_t state_;
  // The state before each of the last draws, a piece's worth, oldest at
  // `next_` once all are kept: what GiveBack goes back to.
  std::array<std::uint64_t, 3> before_{};
  std::size_t next_ = 0;
  std::size_t kept_ = 0;
};

}  // namespace veldran
