// The window scale chosen for each case of a table.
#include "window_scale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veldran {
namespace {

TEST(ParseScaleTest, TakesOneToFourAndAutoOnly) {
  const struct {
    std::string text;
    std::optional<ScaleRequest> expected;
  } cases[] = {
      {"1", ScaleRequest::Fixed(1)},
      {"4", ScaleRequest::Fixed(4)},
      {"auto", ScaleRequest::Auto()},
      {"AUTO", ScaleRequest::Auto()},
      {"0", std::nullopt},
      {"5", std::nullopt},
      {"-1", std::nullopt},
      {"02", std::nullopt},
      {"2x", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {"automatic", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseScale(c.text), c.expected) << '"' << c.text << '"';
  }
}

// Each row is a display as SDL reports its usable area: X11 in the panel's
// pixels, a scaling compositor in its logical pixels.
TEST(AutoScaleTest, HalfTheUsableHeightInTheWindowsOwnUnit) {
  const struct {
    const char* display;
    UsableArea area;
    int expected;
  } cases[] = {
      {"unknown", {0, 0}, 1},
      {"1366 x 768 laptop", {1366, 741}, 1},
      {"full HD under a panel", {1920, 1053}, 1},
      {"1440 lines", {2560, 1440}, 1},
      {"1600 lines", {2560, 1600}, 1},
      {"just under twice the window", {1920, 1919}, 1},
      {"exactly twice the window", {1920, 1920}, 2},
      {"4K on X11 under a panel", {3840, 2127}, 2},
      {"4K under a compositor at 200 %", {1920, 1080}, 1},
      {"4K under a compositor at 150 %", {2560, 1440}, 1},
      {"5K on X11", {5120, 2880}, 3},
      {"5K under a compositor at 200 %", {2560, 1440}, 1},
      {"8K on X11", {7680, 4320}, 4},
      {"8K under a compositor at 200 %", {3840, 2160}, 2},
      {"4K turned upright: the width limits", {2160, 3840}, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AutoScale(c.area), c.expected) << c.display;
  }
}

TEST(ChooseScaleTest, CommandLineThenSettingsThenAuto) {
  const UsableArea fourK{3840, 2127};
  const UsableArea fullHd{1920, 1053};
  const auto fixed = [](int n) { return std::optional(ScaleRequest::Fixed(n)); };
  const auto automatic = std::optional(ScaleRequest::Auto());
  const struct {
    const char* what;
    std::optional<ScaleRequest> commandLine;
    std::optional<ScaleRequest> settings;
    UsableArea area;
    int expected;
  } cases[] = {
      {"neither: auto", std::nullopt, std::nullopt, fourK, 2},
      {"settings only", std::nullopt, fixed(3), fourK, 3},
      {"settings auto", std::nullopt, automatic, fourK, 2},
      {"command line over settings", fixed(1), fixed(3), fourK, 1},
      {"command line auto over settings", automatic, fixed(4), fourK, 2},
      {"a fixed scale is the player's, even if large", fixed(4), std::nullopt, fullHd, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseScale(c.commandLine, c.settings, c.area), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace veldran
