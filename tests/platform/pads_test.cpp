// Game controllers through SDL's own controller path, fed by SDL's virtual
// joystick: the mapping of buttons and sticks, and whole screens and games
// played with a pad alone through the real window.
#include "pads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dice.h"
#include "fake_platform.h"
#include "main_form.h"
#include "manual_clock.h"
#include "pad_waker.h"

namespace veldran::test {
namespace {

// What a window is told, one word per call.
class RecordingWindow final : public GameWindow {
 public:
  void PrepareFirstScreen(TextRasterizer&) const override {}
  void Create() override {}
  const Bitmap& Picture() const override { return picture_; }
  std::uint32_t QuietTicks() const override { return kNoTicks; }
  void Tick(std::uint32_t, std::uint32_t) override {}
  void KeyPressed(std::uint16_t, bool) override {}
  void KeyReleased() override {}
  void FocusLost() override {}
  void Continued() override {}
  bool KeepsScreenAwake() const override { return false; }
  void PadPressed(PadInput input) override { calls.push_back(Name(input)); }
  void PadReleased() override { calls.emplace_back("released"); }
  void PadLost() override { calls.emplace_back("lost"); }
  DisplaySettings DisplayChoice() const override { return {}; }
  void FullscreenToggled(bool) override {}
  bool WantsToQuit() const override { return false; }
  bool Close() override { return true; }

  std::vector<std::string> calls;

 private:
  static std::string Name(PadInput input) {
    switch (input) {
      case PadInput::Left:
        return "left";
      case PadInput::Right:
        return "right";
      case PadInput::Down:
        return "down";
      case PadInput::Drop:
        return "drop";
      case PadInput::Rotate:
        return "rotate";
      case PadInput::Start:
        return "start";
      case PadInput::Other:
        return "other";
      case PadInput::Help:
        return "help";
      case PadInput::Settings:
        return "settings";
    }
    return "?";
  }
  Bitmap picture_{1, 1};
};

// One virtual pad of the game-controller kind, every button and axis wired,
// plugged into the game's pads; each change goes through SDL's update and
// event queue into `window`, as the event loop hands them on.
class VirtualPad {
 public:
  explicit VirtualPad(Pads& pads, GameWindow& window) : pads_(pads), window_(window) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "test pad";
    joystick_ = SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&desc));
    Pump();
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Plugged() const { return joystick_ != nullptr; }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    Pump();
  }
  void Tap(SDL_GameControllerButton button) {
    Button(button, true);
    Button(button, false);
  }
  void Axis(SDL_GameControllerAxis axis, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
    Pump();
  }
  // By the device's index now: another pad unplugged before moves it.
  void Unplug() {
    if (joystick_ == nullptr) {
      return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) {
        SDL_JoystickDetachVirtual(i);
      }
    }
    Pump();
  }

 private:
  void Pump() {
    pads_.Update();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      pads_.Handle(event, window_);
    }
  }

  Pads& pads_;
  GameWindow& window_;
  SDL_Joystick* joystick_ = nullptr;
};

// The signals a thread of this process blocks, from /proc, as a bit per
// signal number less one.
std::uint64_t BlockedSignals(const std::string& task) {
  std::ifstream status("/proc/self/task/" + task + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigBlk:", 0) == 0) {
      return std::stoull(line.substr(7), nullptr, 16);
    }
  }
  return 0;
}

std::vector<std::string> Threads() {
  std::vector<std::string> names;
  DIR* tasks = ::opendir("/proc/self/task");
  while (tasks != nullptr) {
    const dirent* entry = ::readdir(tasks);
    if (entry == nullptr) {
      ::closedir(tasks);
      break;
    }
    if (entry->d_name[0] != '.') {
      names.emplace_back(entry->d_name);
    }
  }
  return names;
}

// A close signal must land on the main thread, where it interrupts the event
// wait; one taken by the waker's thread would leave the loop asleep.
TEST(PadWakerTest, ItsThreadTakesNoCloseSignal) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  const std::vector<std::string> before = Threads();
  {
    const PadWaker waker(SDL_RegisterEvents(1));
    int added = 0;
    for (const std::string& task : Threads()) {
      if (std::find(before.begin(), before.end(), task) != before.end()) {
        continue;
      }
      ++added;
      const std::uint64_t blocked = BlockedSignals(task);
      for (const int sig : {SIGHUP, SIGINT, SIGTERM, SIGALRM}) {
        EXPECT_NE(blocked & (std::uint64_t{1} << (sig - 1)), 0u)
            << "thread " << task << " takes signal " << sig;
      }
    }
    EXPECT_EQ(added, 1);
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

class PadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    ASSERT_TRUE(pads_.Open("", false));
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  Pads pads_;
};

TEST_F(PadsTest, ButtonsAndTheLeftStickMapOntoTheGamesInputs) {
  struct Case {
    const char* name;
    std::function<void(VirtualPad&)> act;
    std::vector<std::string> calls;
  };
  using B = SDL_GameControllerButton;
  const auto tap = [](B button) { return [button](VirtualPad& pad) { pad.Tap(button); }; };
  const auto stick = [](std::vector<std::pair<SDL_GameControllerAxis, int>> moves) {
    return [moves](VirtualPad& pad) {
      for (const auto& [axis, value] : moves) {
        pad.Axis(axis, value);
      }
    };
  };
  constexpr auto kX = SDL_CONTROLLER_AXIS_LEFTX;
  constexpr auto kY = SDL_CONTROLLER_AXIS_LEFTY;
  const std::vector<Case> cases = {
      {"D-pad left", tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT), {"left", "released"}},
      {"D-pad right", tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), {"right", "released"}},
      {"D-pad down", tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN), {"down", "released"}},
      {"D-pad up drops", tap(SDL_CONTROLLER_BUTTON_DPAD_UP), {"drop", "released"}},
      {"A rotates", tap(SDL_CONTROLLER_BUTTON_A), {"rotate", "released"}},
      {"B rotates", tap(SDL_CONTROLLER_BUTTON_B), {"rotate", "released"}},
      {"Start", tap(SDL_CONTROLLER_BUTTON_START), {"start", "released"}},
      {"Back asks for help", tap(SDL_CONTROLLER_BUTTON_BACK), {"help", "released"}},
      {"Y asks for the settings", tap(SDL_CONTROLLER_BUTTON_Y), {"settings", "released"}},
      {"X is some other button", tap(SDL_CONTROLLER_BUTTON_X), {"other", "released"}},
      {"stick left past half its range", stick({{kX, -20000}, {kX, 0}}), {"left", "released"}},
      {"stick right", stick({{kX, 20000}, {kX, 0}}), {"right", "released"}},
      {"stick down", stick({{kY, 32767}, {kY, 0}}), {"down", "released"}},
      {"stick up means nothing", stick({{kY, -32768}, {kY, 0}}), {}},
      {"inside the dead zone", stick({{kX, -16000}, {kX, 16000}}), {}},
      {"resting near the edge does not flicker",
       stick({{kX, -17000}, {kX, -15000}, {kX, -17000}, {kX, -12000}}),
       {"left", "released"}},
      {"straight across",
       stick({{kX, -30000}, {kX, 30000}, {kX, 0}}),
       {"left", "released", "right", "released"}},
      {"a trigger means nothing", stick({{SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767}}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingWindow window;
    VirtualPad pad(pads_, window);
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    c.act(pad);
    EXPECT_EQ(window.calls, c.calls);
  }
}

// Unplugged with a button down, the pad lets it go; it was the pad in use,
// so a running game pauses. A pad that was never used goes quietly.
TEST_F(PadsTest, UnpluggingThePadInUseSaysSo) {
  RecordingWindow window;
  VirtualPad idle(pads_, window);
  VirtualPad used(pads_, window);
  used.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  window.calls.clear();
  idle.Unplug();
  EXPECT_TRUE(window.calls.empty());
  used.Unplug();
  EXPECT_EQ(window.calls, (std::vector<std::string>{"released", "lost"}));
}

// The real window with a pad and nothing else: the title, the mode choice, a
// ten-minute game's moves with the keys' repeat, the drop, Start, a pad pulled
// out mid-game, and the game to its end and back to the title.
class PadGameTest : public PadsTest {
 protected:
  void Tick(int ticks = 1) {
    for (int i = 0; i < ticks; ++i) {
      form_.Tick();
    }
  }
  int Col() const { return form_.PzlField.FBlock.FCol; }

  FakePlatform platform_;
  ManualClock clock_;
  ScriptedRandom random_;
  TFrm_Main form_{platform_, clock_, random_};
};

TEST_F(PadGameTest, AGameFromTheTitleToItsEndWithAPadAlone) {
  form_.FormCreate();
  VirtualPad pad(pads_, form_);
  pad.Tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(form_.SubState, 1) << "the mode page";
  pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_EQ(form_.SubFlag, 1) << "ten minutes chosen";
  pad.Tap(SDL_CONTROLLER_BUTTON_B);
  ASSERT_EQ(form_.FMode, TScreenMode::smTenMinutes);
  Tick(11);
  ASSERT_TRUE(form_.PzlField.FBlockActive);

  // Held left on the stick: at once, then from the fifth tick on.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  EXPECT_EQ(Col(), 2);
  Tick(4);
  EXPECT_EQ(Col(), 2);
  Tick(2);
  EXPECT_EQ(Col(), 0);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(Col(), 1);

  // Held down: a row every tick.
  const int row = form_.PzlField.FBlock.FRow;
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Tick(3);
  EXPECT_EQ(form_.PzlField.FBlock.FRow, row + 4);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);

  pad.Tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(form_.Paused);
  pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_TRUE(form_.PzlField.FBlockActive) << "no drop while paused";
  pad.Tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_FALSE(form_.Paused);

  pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_FALSE(form_.PzlField.FBlockActive) << "the drop lands the piece at once";

  // Drops in one column until the stack reaches the limit zone.
  for (int i = 0; i < 200 && !form_.PzlField.FGameOver; ++i) {
    Tick();
    if (form_.PzlField.FBlockActive) {
      pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    }
  }
  ASSERT_TRUE(form_.PzlField.FGameOver);
  Tick(31);
  EXPECT_EQ(form_.FMode, TScreenMode::smTitle);
}

TEST_F(PadGameTest, APadPulledOutMidGamePausesIt) {
  form_.FormCreate();
  auto pad = std::make_unique<VirtualPad>(pads_, form_);
  pad->Tap(SDL_CONTROLLER_BUTTON_A);
  pad->Tap(SDL_CONTROLLER_BUTTON_A);
  Tick(11);
  ASSERT_TRUE(form_.PzlField.FBlockActive);
  pad->Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  pad.reset();
  EXPECT_TRUE(form_.Paused);
  EXPECT_EQ(form_.HeldKeys, Action::None);
}

TEST_F(PadGameTest, AnyButtonLeavesTheKeyConfiguration) {
  form_.FormCreate();
  VirtualPad pad(pads_, form_);
  form_.KeyPressed(kDefaultKeyDown, false);
  form_.KeyReleased();
  form_.KeyPressed('Q', false);
  ASSERT_EQ(form_.FMode, TScreenMode::smKeyConfig);
  pad.Tap(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_EQ(form_.FMode, TScreenMode::smTitle);
  EXPECT_EQ(form_.KeyLeft, kDefaultKeyLeft);
}

}  // namespace
}  // namespace veldran::test
