// The game's lines for whoever started it from a terminal.
#pragma once

#include <string_view>

namespace veldran {

// Writes "VELDRAN: `text`" and a line end to standard error.
void SayOnStandardError(std::string_view text);

}  // namespace veldran
