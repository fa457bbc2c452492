// The window scale: from the command line, the settings file or the display.
#include "window_scale.h"

#include <algorithm>

#include "game_window.h"  // kScreenWidth, kScreenHeight

namespace veldran {

// ChooseScale settles on one request, then AutoScale steps down from kMaxScale or a fixed factor
// is held against FittingScale.
int AutoScale(UsableArea area) {
  int factor = kMaxScale;
  while (factor > kMinScale &&
         (2 * kScreenHeight * factor > area.height || kScreenWidth * factor > area.width)) {
    --factor;
  }
  return factor;
}

// Whole-number division drops the part that does not fit: 1920 x 1080 gives min(3, 2) = 2.
int FittingScale(UsableArea area) {
  return std::max(kMinScale, std::min(area.width / kScreenWidth, area.height / kScreenHeight));
}

ScaleChoice ChooseScale(std::optional<ScaleRequest> commandLine,
                        std::optional<ScaleRequest> settings, UsableArea area) {
  const ScaleRequest request = commandLine.value_or(settings.value_or(ScaleRequest::Auto()));
  if (request.automatic) {
    return {AutoScale(area), 0};
  }
  // An unknown area fits only kMinScale, so without Known() it would cut down every larger
  // request.
  if (area.Known() && request.factor > FittingScale(area)) {
    return {FittingScale(area), request.factor};
  }
  return {request.factor, 0};
}

}  // namespace veldran
