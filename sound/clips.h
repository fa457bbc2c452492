// The clips as the game carries them: made at build time by tools/make_sounds
// from a few numbers each, compiled in as constant data.
#pragma once

#include <cstdint>
#include <span>

#include "effects.h"

namespace veldran::sound {

// The samples of clip `clip` (0 to kClipCount - 1), at kSampleRate.
std::span<const std::int16_t> ClipSamples(int clip);

}  // namespace veldran::sound
