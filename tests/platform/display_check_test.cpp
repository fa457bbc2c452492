// Which video drivers count as a display, and what the player is told.
#include "display_check.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "sdl_platform.h"

namespace veldran {
namespace {

// A driver that shows nothing is refused unless the request names it. The request is a
// comma-separated list matched by whole names without regard to case: "x11,offscreen" and
// "OFFSCREEN" both allow offscreen, "offscreen2" does not. A visible driver passes even with an
// empty request.
TEST(ShowsNothingUnaskedTest, OnlyAnInvisibleDriverThePlayerDidNotName) {
  const struct {
    const char* driver;
    const char* requested;
    bool refused;
  } cases[] = {
      {"x11", "", false},
      {"wayland", "", false},
      {"x11", "x11", false},
      {"offscreen", "", true},
      {"dummy", "", true},
      {"offscreen", "offscreen", false},
      {"dummy", "dummy", false},
      {"offscreen", "OFFSCREEN", false},
      {"offscreen", "x11,offscreen", false},
      {"offscreen", "wayland,x11", true},
      {"offscreen", "offscreen2", true},
      {"offscreen", "dummy", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShowsNothingUnasked(c.driver, c.requested), c.refused)
        << c.driver << " with SDL_VIDEODRIVER=\"" << c.requested << '"';
  }
}

TEST(NoDisplayMessageTest, NamesBothVariablesAndWhatIsWrongWithThem) {
  const std::string unset = NoDisplayMessage(std::nullopt, std::nullopt);
  EXPECT_NE(unset.find("no display"), std::string::npos) << unset;
  EXPECT_NE(unset.find("DISPLAY is not set"), std::string::npos) << unset;
  EXPECT_NE(unset.find("WAYLAND_DISPLAY is not set"), std::string::npos) << unset;

  // The first argument is DISPLAY, the second WAYLAND_DISPLAY. An empty value reads the same as an
  // unset one, while a filled one is quoted back as unusable.
  const std::string dead = NoDisplayMessage(std::string(":7"), std::string());
  EXPECT_NE(dead.find("DISPLAY=:7 cannot be opened"), std::string::npos) << dead;
  EXPECT_NE(dead.find("WAYLAND_DISPLAY is not set"), std::string::npos) << dead;
}

// The real SDL: with nothing to show on and nothing asked for, it lands on
// its offscreen driver, and the platform must refuse that.
class OpenDisplayTest : public ::testing::Test {
 protected:
  // Clears the variables so that the machine's own display cannot decide the outcome. Each value
  // is copied before unsetenv, which may invalidate the pointer getenv returned.
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  // Runs after a failed ASSERT too, so later tests in this process get the old environment back. A
  // variable that was unset is removed again rather than left empty.
  void TearDown() override {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i]) {
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kNames[i]);
      }
    }
  }

 private:
  // A test here that sets a further variable must add it to this list, or its value leaks into
  // later tests.
  static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                           "SDL_VIDEO_ALLOW_SCREENSAVER"};
  // Runs parallel to kNames, index by index; nullopt marks a variable that was not set, as
  // distinct from an empty one.
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(OpenDisplayTest, RefusedWithoutADisplayUnlessTheDriverIsNamed) {
  {
    // The block destroys this platform before the environment changes and the second one opens.
    SdlPlatform platform;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform.OpenDisplay());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no display"), std::string::npos) << said;
  }
  ::setenv("SDL_VIDEODRIVER", "x11,offscreen", 1);
  // With DISPLAY unset x11 cannot start, so SDL moves on to offscreen, which is accepted because
  // the list names it.
  SdlPlatform platform;
  EXPECT_TRUE(platform.OpenDisplay());
}

// SDL 2 switches the screensaver off for every program unless told; the game
// tells it, and a player's own SDL_VIDEO_ALLOW_SCREENSAVER still decides.
TEST_F(OpenDisplayTest, LetsTheScreensaverRunUnlessThePlayerSaysOtherwise) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  {
    SdlPlatform platform;
    // Asserted, since the screensaver state says nothing about the game's choice unless the
    // display opened.
    ASSERT_TRUE(platform.OpenDisplay());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  }
  ::setenv("SDL_VIDEO_ALLOW_SCREENSAVER", "0", 1);
  SdlPlatform platform;
  ASSERT_TRUE(platform.OpenDisplay());
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
}

}  // namespace
}  // namespace veldran
