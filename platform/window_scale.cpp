// The window scale: from the command line, the settings file or the display.
#include "window_scale.h"

#include "ascii.h"
#include "game_window.h"  // kScreenWidth, kScreenHeight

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

int AutoScale(UsableArea area) {
  int factor = kMaxScale;
  while (factor > kMinScale &&
         (2 * kScreenHeight * factor > area.height || kScreenWidth * factor > area.width)) {
    --factor;
  }
  return factor;
}

int ChooseScale(std::optional<ScaleRequest> commandLine, std::optional<ScaleRequest> settings,
                UsableArea area) {
  const ScaleRequest request = commandLine.value_or(settings.value_or(ScaleRequest::Auto()));
  return request.automatic ? AutoScale(area) : request.factor;
}

}  // namespace veldran
