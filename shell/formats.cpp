// The remaining time in the fixed-width form the panel is laid out for.
#include "formats.h"

#include <cmath>
#include <cstdio>

#include "engine_ports.h"  // kSecondsPerDay

namespace veldran {

std::string RemainingTimeText(double spanDays) {
  constexpr double kMillisecondsPerDay = kSecondsPerDay * 1000.0;
  const double ms = std::fabs(std::round(spanDays * kMillisecondsPerDay));
  const auto totalSeconds = static_cast<long long>(ms / 1000.0);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", (totalSeconds / 60) % 60,
                totalSeconds % 60);
  return buffer;
}

}  // namespace veldran
