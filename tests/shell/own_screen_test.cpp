// The window's routing to a screen of our own: what it is given, what it
// costs while left open, and the way back when it leaves.
#include <cstdint>
#include <memory>
#include <vector>

#include "shell_fixture.h"

namespace veldran::test {
namespace {

// A screen that notes what reached it and answers as told.
class NotingScreen final : public OwnScreen {
 public:
  struct Log {
    std::vector<std::uint16_t> keys;
    std::vector<PadInput> pads;
    int ticks = 0;
    int draws = 0;
  };
  NotingScreen(Log& log, bool ticks) : log_(log), wantsTicks_(ticks) {}

  void Draw(Canvas& c) const override {
    ++log_.draws;
    c.BrushColor = 0x123456;
    c.FillRect(0, 0, 10, 10);
  }
  ScreenStep KeyPressed(std::uint16_t key, bool /*repeat*/) override {
    log_.keys.push_back(key);
    return key == kVkEscape ? ScreenStep::Leave : ScreenStep::Redraw;
  }
  ScreenStep PadPressed(PadInput input) override {
    log_.pads.push_back(input);
    return ScreenStep::Unchanged;
  }
  bool WantsTicks() const override { return wantsTicks_; }
  ScreenStep Tick() override {
    ++log_.ticks;
    return ScreenStep::Unchanged;
  }

 private:
  Log& log_;
  bool wantsTicks_;
};

class OwnScreenTest : public ShellTest, public ::testing::WithParamInterface<bool> {};

// Over a running game, the screen takes every key and pad input (the pause's
// among them) and no game tick runs; leaving runs the way back.
TEST_P(OwnScreenTest, TakesTheInputsAndTheTicksUntilItLeaves) {
  const bool wantsTicks = GetParam();
  {
    Create();
    StartGame(false);
    Tick(11);
    NotingScreen::Log log;
    int backs = 0;
    const std::int32_t waited = form.PzlField.FWaitCount;
    form.OpenScreen(std::make_unique<NotingScreen>(log, wantsTicks), [&] { ++backs; });
    EXPECT_EQ(log.draws, 1);
    EXPECT_EQ(platform.shown.Pixel(5, 5), 0x123456u);
    EXPECT_EQ(form.WantsTicks(), wantsTicks) << "a screen wanting no ticks lets the loop sleep";

    form.KeyPressed(kDefaultKeyLeft, false);
    form.KeyPressed(kVkPause, false);
    form.PadPressed(PadInput::Start);
    form.PadPressed(PadInput::Rotate);
    form.Tick(3);
    EXPECT_EQ(log.keys, (std::vector<std::uint16_t>{kDefaultKeyLeft, kVkPause}));
    EXPECT_EQ(log.pads, (std::vector<PadInput>{PadInput::Start, PadInput::Rotate}));
    EXPECT_EQ(log.draws, 3) << "each Redraw draws the screen";
    EXPECT_EQ(log.ticks, wantsTicks ? 3 : 0);
    EXPECT_EQ(form.PzlField.FWaitCount, waited) << "a game tick ran under the screen";
    EXPECT_FALSE(form.Paused) << "the pause key went to the screen";

    form.KeyPressed(kVkEscape, false);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(form.ScreenOnShow(), nullptr);
    EXPECT_TRUE(form.WantsTicks()) << "the game goes on";
  }
}

INSTANTIATE_TEST_SUITE_P(Ticks, OwnScreenTest, ::testing::Bool());

}  // namespace
}  // namespace veldran::test
