// The remaining time of the status panel as text.
#pragma once

#include <string>

#include "number_text.h"

namespace veldran {

// Minutes and seconds of a span of days, "nn:ss": nearest millisecond, sign
// and hours dropped, fractions of a second cut off.
std::string RemainingTimeText(double spanDays);

}  // namespace veldran
