// One form for every line the game writes to standard error.
#include "standard_error.h"

#include <cstdio>

#include "game_messages.h"  // kAppTitle

namespace veldran {

void SayOnStandardError(std::string_view text) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(kAppTitle.size()), kAppTitle.data(),
               static_cast<int>(text.size()), text.data());
}

}  // namespace veldran
