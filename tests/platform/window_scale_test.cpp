// The window scale chosen for each case of a table.
#include "window_scale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veldran {
namespace {

// Each row is a display as SDL reports its usable area: X11 in the panel's
// pixels, a scaling compositor in its logical pixels.
TEST(AutoScaleTest, HalfTheUsableHeightInTheWindowsOwnUnit) {
  // The rows follow from a 640 x 480 picture: the usable height divided by 960, twice the
  // picture's, and rounded down. So 1919 gives 1, 1920 gives 2 and 4320 gives 4. The width can
  // lower that: 2160 x 3840 would give 4 by height, but 2160 / 640 leaves room for 3. A quotient
  // of 0, as for 741 lines or an unknown area, becomes 1.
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

// An explicit Auto is an answer, not a gap: on the command line it overrides a fixed 4 from the
// settings and gives 2. Only nullopt passes the decision on to the next source.
TEST(ChooseScaleTest, CommandLineThenSettingsThenAuto) {
  // Auto gives 2 here (2127 / 960) while 4 pictures fit (2127 / 480), so the fixed 3 and 4 pass
  // uncut and the factor shows which source decided.
  const UsableArea fourK{3840, 2127};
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
      {"a fixed scale is the player's, even if large", fixed(4), std::nullopt, fourK, 4},
  };
  for (const auto& c : cases) {
    const ScaleChoice choice = ChooseScale(c.commandLine, c.settings, c.area);
    EXPECT_EQ(choice.factor, c.expected) << c.what;
    // Auto and a request that fits both leave this at 0.
    EXPECT_EQ(choice.tooLarge, 0) << c.what;
  }
}

// A fixed scale kept from a larger monitor, or asked for on a small screen,
// would put the board off the screen: the largest that fits is taken, and the
// choice says what was asked.
TEST(ChooseScaleTest, AFixedScaleThatDoesNotFitIsCutToTheLargestThatDoes) {
  const auto fixed = [](int n) { return std::optional(ScaleRequest::Fixed(n)); };
  const struct {
    const char* what;
    std::optional<ScaleRequest> commandLine;
    std::optional<ScaleRequest> settings;
    UsableArea area;
    // Read as {factor taken, factor asked}; the second is 0 when nothing was cut.
    ScaleChoice expected;
  } cases[] = {
      {"3 from the settings on 1280 x 1024", std::nullopt, fixed(3), {1280, 1024}, {2, 3}},
      {"4 on full HD under a panel", fixed(4), std::nullopt, {1920, 1053}, {2, 4}},
      {"2 on a screen one line too short", fixed(2), std::nullopt, {1280, 959}, {1, 2}},
      {"2 on a screen just large enough", fixed(2), std::nullopt, {1280, 960}, {2, 0}},
      {"3 on a screen too narrow for 2", fixed(3), std::nullopt, {1000, 2000}, {1, 3}},
      {"below 1 there is nothing to take: 1", fixed(2), std::nullopt, {600, 400}, {1, 2}},
      {"an unknown area cuts nothing", fixed(4), std::nullopt, {0, 0}, {4, 0}},
  };
  // Both sides must fit: 1280 x 959 holds 2 across, but 959 / 480 is below 2, so 1 is taken; 1000
  // x 2000 fails on its width instead. An area of 0 x 0 skips the cut rather than forcing 1.
  for (const auto& c : cases) {
    const ScaleChoice choice = ChooseScale(c.commandLine, c.settings, c.area);
    EXPECT_EQ(choice.factor, c.expected.factor) << c.what;
    EXPECT_EQ(choice.tooLarge, c.expected.tooLarge) << c.what;
  }
}

// Unlike AutoScale, this divides by the picture's height and not by twice it: 2560 x 1440 gives
// the smaller of 4 and 3, where AutoScale gives 1.
TEST(FittingScaleTest, TheLargestWholePictureWithNoCap) {
  const struct {
    UsableArea area;
    int expected;
  } cases[] = {
      {{640, 480}, 1},   {{1920, 1080}, 2}, {{2560, 1440}, 3}, {{3840, 2160}, 4},
      {{5120, 2880}, 6}, {{7680, 4320}, 9}, {{320, 200}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FittingScale(c.area), c.expected) << c.area.width << " x " << c.area.height;
  }
}

}  // namespace
}  // namespace veldran
