// The screens' numbers and times as text, in the fixed-width forms the
// screens are laid out for.
#include "formats.h"

#include <cmath>
#include <cstdio>

#include "engine_ports.h"  // kSecondsPerDay

namespace veldran {
namespace {

template <typename... Args>
std::string Format(const char* pattern, Args... args) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, pattern, args...);
  return buffer;
}

}  // namespace

std::string ScoreText(std::int32_t units) {
  return Format("%10.10d00", units);
}

std::string PendingText(std::int32_t units) {
  return Format("%10d00", units);
}

std::string UnsignedText(std::int32_t value) {
  return Format("%10u", static_cast<unsigned>(value));
}

std::string RemainingTimeText(double spanDays) {
  constexpr double kMillisecondsPerDay = kSecondsPerDay * 1000.0;
  const double ms = std::fabs(std::round(spanDays * kMillisecondsPerDay));
  const auto totalSeconds = static_cast<long long>(ms / 1000.0);
  return Format("%02lld:%02lld", (totalSeconds / 60) % 60, totalSeconds % 60);
}

}  // namespace veldran
