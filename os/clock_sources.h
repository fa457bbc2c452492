// The real clock and dice of the game, from the standard library.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>

#include "engine_ports.h"

namespace veldran {

// Days on the monotonic clock: a wall-clock change cannot move a deadline.
class SteadyDayClock : public Clock {
 public:
  double Now() const override {
    const std::chrono::duration<double, std::ratio<86400>> days =
        std::chrono::steady_clock::now().time_since_epoch();
    return days.count();
  }
};

class SeededRandom : public RandomSource {
 public:
  SeededRandom() : engine_(SeedFromClock()) {}
  std::uint8_t DrawDigitIndex() override { return static_cast<std::uint8_t>(digit_(engine_)); }

  // Every run deals different pieces.
  static std::uint32_t SeedFromClock() {
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
  }

 private:
  std::mt19937 engine_;
  std::uniform_int_distribution<int> digit_{0, 9};
};

}  // namespace veldran
