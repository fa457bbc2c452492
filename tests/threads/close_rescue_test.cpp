// The save at a close signal while the game's thread is held up: the rescue
// thread saves only while the game's thread is inside a display call, and
// ends the process with the save's status; held anywhere else, the game still
// ends at the signals' deadline, never with the window taken from under it.
// Each case runs in a child process of its own, as signals are the process's.
#include "close_rescue.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ostream>
#include <thread>

#include "close_signals.h"

namespace veldran {
namespace {

// Held up for far longer than any deadline, then a status of its own.
[[noreturn]] void HeldUp() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_until(until);
  }
  std::_Exit(8);
}

struct Case {
  const char* name;
  bool insideDisplayCall;
  bool saves;
  bool closesItself;  // the game's thread reaches its own close
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class CloseRescueTest : public testing::TestWithParam<Case> {};

TEST_P(CloseRescueTest, SavesOnlyFromADisplayCallAndEndsWithTheSavesStatus) {
  const Case c = GetParam();
  const auto run = [&c] {
    for (const int sig : {SIGHUP, SIGINT, SIGTERM}) {
      std::signal(sig, SIG_DFL);
    }
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
      std::_Exit(3);
    }
    CloseSignals signals(3);
    std::atomic<bool> saving{false};
    CloseRescue rescue([&] {
      saving = true;
      signals.SaveBegins();
      signals.SaveEnds();
      return c.saves;
    });
    signals.WindowOpens();
    std::raise(SIGTERM);
    if (c.closesItself) {
      if (!rescue.SaveTaken()) {
        std::_Exit(4);
      }
      rescue.Saved(c.saves);
      HeldUp();  // SDL's goodbyes to a display that never answers
    }
    if (c.insideDisplayCall) {
      const DisplayCall call;
      HeldUp();
    }
    HeldUp();  // the window held: the rescue must not save
  };
  if (c.insideDisplayCall || c.closesItself) {
    EXPECT_EXIT(run(), testing::ExitedWithCode(c.saves ? 0 : 1), "");
  } else {
    EXPECT_EXIT(run(), testing::KilledBySignal(SIGTERM), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseRescueTest,
                         testing::Values(Case{"HeldByTheDisplay", true, true, false},
                                         Case{"HeldByTheDisplayAndTheSaveFails", true, false,
                                              false},
                                         Case{"HeldElsewhere", false, true, false},
                                         Case{"StalledAfterItsOwnClose", false, true, true},
                                         Case{"StalledAfterItsOwnFailedClose", false, false, true}),
                         [](const auto& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace veldran
