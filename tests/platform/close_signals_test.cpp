// The signals that end the game, by phase: while starting each ends the
// process at once; in the window each becomes SDL's quit event; a repeated one
// never cuts a save short, but still ends a game that is stuck; an ignored one
// stays ignored. Every case runs in a child process of its own, as signal
// handling is the whole process's.
#include "close_signals.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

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

// A game that does not get to end by itself; only a signal can end it. After
// far longer than any deadline it gives up with a status of its own, so that
// a signal that never came fails the test rather than hanging it.
[[noreturn]] void Stuck() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_until(until);  // a handled signal may wake it early
  }
  std::_Exit(8);
}

pollfd Watching(int fd) {
  pollfd watched{};
  watched.fd = fd;
  watched.events = POLLIN;
  return watched;
}

class CloseSignalTest : public testing::TestWithParam<int> {};

TEST_P(CloseSignalTest, BecomesAQuitMarkedAsASignal) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        StartLikeTheGame();
        CloseSignals signals;
        signals.WindowOpens();
        const bool before = CloseSignals::Received();
        std::raise(sig);
        std::_Exit(!before && QuitArrives() && CloseSignals::Received() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// A display that stops answering holds the game's thread where no event
// loop turns: one signal alone must still end it, at the deadline, and tell
// whoever saves without the loop, through WakeFd.
TEST_P(CloseSignalTest, OneAloneEndsAStuckGameAtTheDeadline) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        StartLikeTheGame();
        CloseSignals signals(1);
        signals.WindowOpens();
        pollfd wake = Watching(CloseSignals::WakeFd());
        if (wake.fd < 0 || ::poll(&wake, 1, 0) != 0) {
          std::_Exit(1);
        }
        std::raise(sig);
        if (::poll(&wake, 1, 0) != 1) {
          std::_Exit(2);
        }
        Stuck();
      },
      testing::KilledBySignal(sig), "");
}

// A second signal while the first close is under way (here: nobody pumps
// the events, as if the game were stuck) still ends the game, once the
// deadline it starts has passed.
TEST_P(CloseSignalTest, ASecondOneEndsTheProcess) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        StartLikeTheGame();
        CloseSignals signals(1);
        signals.WindowOpens();
        std::raise(SIGTERM);
        std::raise(sig);
        Stuck();
      },
      testing::KilledBySignal(sig), "");
}

// Before the window there is nothing to save: a signal ends the game at once,
// whatever it waits for (here nothing: it would go on to exit 0), though SDL's
// handler would only have queued a quit event that nobody reads.
TEST_P(CloseSignalTest, EndsTheProcessAtOnceWhileStarting) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        StartLikeTheGame();
        const CloseSignals signals;
        std::raise(sig);
        std::_Exit(0);
      },
      testing::KilledBySignal(sig), "");
}

// Once the player's close has saved the settings there is nothing left to
// lose: a signal during what follows (a box saying the save failed) ends the
// game at once.
TEST_P(CloseSignalTest, EndsTheProcessAtOnceAfterTheSave) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        StartLikeTheGame();
        CloseSignals signals;
        signals.WindowOpens();
        signals.SaveBegins();
        signals.SaveEnds();
        std::raise(sig);
        std::_Exit(0);
      },
      testing::KilledBySignal(sig), "");
}

// A closed terminal sends two hang-ups a moment apart, a logout a terminate
// and a hang-up: however many come, before or during the save, the save runs
// to its end and the game ends by itself.
TEST_P(CloseSignalTest, RepeatedOnesNeverCutASaveShort) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        StartLikeTheGame();
        CloseSignals signals;
        signals.WindowOpens();
        std::raise(sig);
        std::raise(sig);  // before the event loop has seen the first
        if (!QuitArrives()) {
          std::_Exit(1);
        }
        signals.SaveBegins();
        for (const int again : {sig, SIGHUP, SIGTERM, SIGINT}) {
          std::raise(again);
        }
        signals.SaveEnds();
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// The second hang-up may come once the first one's save is done: the game
// then ends by itself, with the save's status, not by the signal.
TEST_P(CloseSignalTest, OneAfterASignalledSaveLetsTheGameEndByItself) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        StartLikeTheGame();
        CloseSignals signals;
        signals.WindowOpens();
        std::raise(sig);
        if (!QuitArrives()) {
          std::_Exit(1);
        }
        signals.SaveBegins();
        signals.SaveEnds();
        std::raise(sig);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// Or the second hang-up comes once the game is on its way out of main: still
// the same request.
TEST_P(CloseSignalTest, OneAfterASignalledCloseIsTheSameRequestToTheEnd) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        StartLikeTheGame();
        {
          CloseSignals signals;
          signals.WindowOpens();
          std::raise(sig);
          if (!QuitArrives()) {
            std::_Exit(1);
          }
          signals.SaveBegins();
          signals.SaveEnds();
        }
        std::raise(sig);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A save that hangs after a signal still ends when the deadline passes.
TEST_P(CloseSignalTest, AStuckSaveEndsAtTheDeadline) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        StartLikeTheGame();
        CloseSignals signals(1);
        signals.WindowOpens();
        signals.SaveBegins();  // the player closed the window
        std::raise(sig);
        Stuck();
      },
      testing::KilledBySignal(sig), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignalTest, testing::Values(SIGHUP, SIGINT, SIGTERM),
                         [](const auto& instance) {
                           return std::string(instance.param == SIGHUP   ? "Hangup"
                                              : instance.param == SIGINT ? "Interrupt"
                                                                         : "Terminate");
                         });

// Started under nohup, a hang-up is nobody's business.
TEST(CloseSignalsTest, AnIgnoredHangUpStaysIgnored) {
  EXPECT_EXIT(
      {
        StartLikeTheGame(SIGHUP);
        CloseSignals signals;
        std::raise(SIGHUP);
        signals.WindowOpens();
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

// A signal that comes while SDL and the game swap their handlers waits for
// the game's, and so still ends a start.
TEST(CloseSignalsTest, OneHeldBackDuringTheSwapEndsTheStart) {
  EXPECT_EXIT(
      {
        std::signal(SIGTERM, SIG_DFL);
        std::optional<CloseSignals> signals;
        {
          const CloseSignalsHeldBack held;
          if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
            std::_Exit(3);
          }
          std::raise(SIGTERM);  // SDL's handler would swallow it
          signals.emplace();
        }
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace veldran
