// A thread started without signals: every signal blocked on it, the starting
// thread's own mask as it was.
#include "thread_start.h"

#include <pthread.h>

#include <csignal>
#include <thread>

#include <gtest/gtest.h>

namespace veldran {
namespace {

sigset_t CurrentMask() {
  sigset_t mask;
  sigemptyset(&mask);
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return mask;
}

TEST(ThreadStartTest, TheThreadBlocksEverySignalAndTheCallerKeepsItsMask) {
  sigset_t before = CurrentMask();
  ASSERT_EQ(sigismember(&before, SIGTERM), 0) << "the test expects SIGTERM unblocked here";
  sigset_t seen;
  sigemptyset(&seen);
  std::thread thread = StartThreadWithoutSignals([&seen] { seen = CurrentMask(); });
  thread.join();
  for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGCONT, SIGCHLD, SIGUSR1, SIGALRM}) {
    EXPECT_EQ(sigismember(&seen, signal), 1) << "signal " << signal << " reaches the thread";
  }
  const sigset_t after = CurrentMask();
  for (int signal = 1; signal < NSIG; ++signal) {
    EXPECT_EQ(sigismember(&after, signal), sigismember(&before, signal))
        << "the caller's mask changed for signal " << signal;
  }
}

}  // namespace
}  // namespace veldran
