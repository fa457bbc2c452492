// The signals that close the window: each becomes SDL's quit event, a second
// one ends the process at once, an ignored one stays ignored. Every case runs
// in a child process of its own, as signal handling is the whole process's.
#include "close_signals.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace veldran {
namespace {

// A child that starts the way the game does: default actions (a test runner
// may hand down SIGINT ignored), then SDL's video, which sets SDL's handlers.
void StartLikeTheGame(int ignored = 0) {
  for (const int sig : {SIGHUP, SIGINT, SIGTERM}) {
    std::signal(sig, sig == ignored ? SIG_IGN : SIG_DFL);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::_Exit(3);
  }
}

// Whether SDL_QUIT arrives within a second.
bool QuitArrives() {
  for (int i = 0; i < 100; ++i) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 10) != 0 && event.type == SDL_QUIT) {
      return true;
    }
  }
  return false;
}

class CloseSignalTest : public testing::TestWithParam<int> {};

TEST_P(CloseSignalTest, BecomesAQuitMarkedAsASignal) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        StartLikeTheGame();
        const CloseSignals signals;
        const bool before = CloseSignals::Received();
        std::raise(sig);
        std::_Exit(!before && QuitArrives() && CloseSignals::Received() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// A second signal while the first close is under way (here: nobody pumps
// the events) does not wait for it.
TEST_P(CloseSignalTest, ASecondOneEndsTheProcess) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        StartLikeTheGame();
        const CloseSignals signals;
        std::raise(SIGTERM);
        std::raise(sig);
        std::_Exit(0);
      },
      testing::KilledBySignal(sig), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignalTest, testing::Values(SIGHUP, SIGINT, SIGTERM),
                         [](const auto& info) {
                           return std::string(info.param == SIGHUP   ? "Hangup"
                                              : info.param == SIGINT ? "Interrupt"
                                                                     : "Terminate");
                         });

// Started under nohup, a hang-up is nobody's business.
TEST(CloseSignalsTest, AnIgnoredHangUpStaysIgnored) {
  EXPECT_EXIT(
      {
        StartLikeTheGame(SIGHUP);
        const CloseSignals signals;
        std::raise(SIGHUP);
        std::_Exit(!QuitArrives() && !CloseSignals::Received() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Once the window is gone, a hang-up is what it always was.
TEST(CloseSignalsTest, TheDefaultsComeBackAfterwards) {
  EXPECT_EXIT(
      {
        StartLikeTheGame();
        { const CloseSignals signals; }
        std::raise(SIGHUP);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGHUP), "");
}

}  // namespace
}  // namespace veldran
