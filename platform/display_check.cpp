// Whether SDL found a display the player can see, and what to say when not.
#include "display_check.h"

#include <algorithm>
#include <array>

#include "ascii.h"

namespace veldran {
namespace {

constexpr std::array<std::string_view, 2> kInvisibleDrivers = {"offscreen", "dummy"};

// Takes one piece of the list a turn: "x11,dummy" is compared as "x11", then as "dummy". With no
// comma left, substr takes all the rest and the list becomes empty, which ends the loop. An empty
// list names nothing.
bool Named(std::string_view driver, std::string_view list) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    if (EqualsIgnoringCase(list.substr(0, comma), driver)) {
      return true;
    }
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
  return false;
}

// An empty value counts as unset. With ":0", DISPLAY gives "DISPLAY=:0 cannot be opened".
std::string Describe(std::string_view name, const std::optional<std::string>& value) {
  std::string text(name);
  if (!value || value->empty()) {
    return text + " is not set";
  }
  return text + "=" + *value + " cannot be opened";
}

}  // namespace

// With the driver "offscreen", an empty request gives true and "x11,offscreen" gives false. A
// driver outside the table gives false whatever was requested.
bool ShowsNothingUnasked(std::string_view driver, std::string_view requested) {
  const bool invisible =
      std::any_of(kInvisibleDrivers.begin(), kInvisibleDrivers.end(),
                  [&](std::string_view name) { return EqualsIgnoringCase(name, driver); });
  return invisible && !Named(driver, requested);
}

std::string NoDisplayMessage(const std::optional<std::string>& display,
                             const std::optional<std::string>& waylandDisplay) {
  return "There is no display to open the window on (" + Describe("DISPLAY", display) + ", " +
         Describe("WAYLAND_DISPLAY", waylandDisplay) +
         "). Start the game from a desktop session, or set DISPLAY or WAYLAND_DISPLAY.";
}

}  // namespace veldran
