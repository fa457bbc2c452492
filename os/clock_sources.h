// The real clock of the game, and the seed its dice take from it.
#pragma once

#include <chrono>
#include <cstdint>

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

// Every run deals different pieces: the dice are seeded once, from the clock.
inline std::uint64_t SeedFromClock() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return static_cast<std::uint64_t>(ticks);
}

}  // namespace veldran
