// 32-bit score arithmetic that sticks at the largest value instead of wrapping.
// A long enough chain doubles the multiplier past 2^31; the score must then stay
// huge and positive, never turn negative.
#pragma once

#include <cstdint>
#include <limits>

namespace veldran {

inline std::int32_t SaturateToInt32(std::int64_t value) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value > kMax ? kMax : (value < kMin ? kMin : value));
}

inline std::int32_t SaturatingMul(std::int32_t a, std::int32_t b) {
  return SaturateToInt32(static_cast<std::int64_t>(a) * b);
}

inline std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  return SaturateToInt32(static_cast<std::int64_t>(a) + b);
}

}  // namespace veldran
