// What the command line prints, and whether it got there.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace veldran {

// Writes `text` to `stream` and closes it. Empty when all of it was written,
// else why not: a full disk or a closed pipe must not pass for a printed help.
std::string WriteAndClose(std::FILE* stream, std::string_view text);

}  // namespace veldran
