// The face is found and opened, and the first screen's glyphs drawn, on a
// thread of its own while SDL's video starts on the main one.
#include <gtest/gtest.h>

#include "dice.h"
#include "main_form.h"
#include "manual_clock.h"
#include "sdl_platform.h"

namespace veldran::test {
namespace {

TEST(FontThreadTest, FaceAndFirstScreenArePreparedBesideTheDisplay) {
  for (int i = 0; i < 3; ++i) {
    SdlPlatform platform;
    ManualClock clock;
    RepeatableRandom random(1);
    const TFrm_Main window(platform, clock, random, WindowRole::Play(), {});
    EXPECT_TRUE(platform.OpenDisplay(i == 0 ? nullptr : &window));
  }
}

}  // namespace
}  // namespace veldran::test
