// The fixed-width forms a score and a count are shown in, on the screens and
// in the names of replay files.
#pragma once

#include <cstdint>
#include <string>

namespace veldran {

// "%10.10d" then "00": a stored score of 5 reads 000000000500.
std::string ScoreText(std::int32_t units);
// "%10d" then "00": right-aligned in ten places.
std::string PendingText(std::int32_t units);
// "%10u".
std::string UnsignedText(std::int32_t value);

}  // namespace veldran
