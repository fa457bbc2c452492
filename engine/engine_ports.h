// What the engine needs from outside and cannot make itself: a clock and a
// source of chance. The shell hands in real ones; tests hand in fixed ones.
#pragma once

#include <cstdint>

namespace veldran {

inline constexpr double kSecondsPerDay = 86400.0;
// The game moves in ticks of this many milliseconds: the loop ticks by it,
// a replay counts time in it.
inline constexpr std::uint32_t kTickPeriodMs = 50;

// Time as a count of days (the fraction is the time of day). It must be a
// steady clock: the ten-minute deadline must not move when someone sets the
// wall clock, so the shell's clock counts from a monotonic source.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
};

// Uniform whole numbers from 0 to 9; each piece takes exactly three draws.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual std::uint8_t DrawDigitIndex() = 0;
  // Takes back the last `draws` draws (a piece's at most), so that they come
  // again next, in their order: the piece dealt ahead that never entered.
  virtual void GiveBack(int draws) = 0;
};

}  // namespace veldran
