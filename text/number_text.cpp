// Scores and counts as text, printf's forms with the two zeros that turn a
// stored score unit into the hundred points it is shown as.
#include "number_text.h"

#include <cstdio>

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

}  // namespace veldran
