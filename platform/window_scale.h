// How many screen pixels each pixel of the game's 640 x 480 picture becomes.
#pragma once

#include <optional>

#include "display_settings.h"

namespace veldran {

// The usable part of the display the window opens on (without panels and
// docks), in SDL's screen coordinates: the unit window sizes are asked in.
struct UsableArea {
  int width = 0;
  int height = 0;
  bool Known() const { return width > 0 && height > 0; }
};

// The largest factor whose window is at most half the usable height and fits
// the usable width; 1 when even that does not fit or the area is unknown.
//
// The area must be in the unit the window size is asked in, never in the
// panel's physical pixels. On X11, SDL reports physical pixels and a window of
// 640N x 480N covers that many, so a 2160-line screen gets 2. A compositor that
// scales the desktop (Wayland at 200 %, or XWayland under it) reports its
// logical size, 1080 lines for that panel, and enlarges our window by its own
// factor: the same rule then gives 1, which the compositor shows 1280 x 960
// physical pixels tall, instead of scaling twice to 2560 x 1920. Measuring the
// window against the display in one unit keeps their ratio whatever scales it.
int AutoScale(UsableArea area);

// The largest factor whose whole picture fits the area, with no upper bound:
// what a full screen shows. At least 1.
int FittingScale(UsableArea area);

struct ScaleChoice {
  int factor = kMinScale;
  // A fixed factor the player asked for that does not fit the usable area;
  // `factor` is then the largest that does. 0 when nothing was cut down.
  int tooLarge = 0;
};

// The command line wins over the settings file; neither means auto. A fixed
// factor is kept unless its window would not fit the usable area (a scale
// kept from a larger monitor): the board must never lie off the screen.
ScaleChoice ChooseScale(std::optional<ScaleRequest> commandLine,
                        std::optional<ScaleRequest> settings, UsableArea area);

}  // namespace veldran
