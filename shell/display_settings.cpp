// The words the display settings are written in.
#include "display_settings.h"

#include "ascii.h"

namespace veldran {

std::optional<ScaleRequest> ParseScale(std::string_view text) {
  if (EqualsIgnoringCase(text, "auto")) {
    return ScaleRequest::Auto();
  }
  if (text.size() == 1 && text[0] >= '0' + kMinScale && text[0] <= '0' + kMaxScale) {
    return ScaleRequest::Fixed(text[0] - '0');
  }
  return std::nullopt;
}

}  // namespace veldran
