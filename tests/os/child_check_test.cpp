// A check run in a child: each way it can end is told apart, and a hang is
// cut off at the limit.
#include "child_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>

namespace veldran {
namespace {

using namespace std::chrono_literals;

TEST(CheckInChildTest, TellsEachEndingApart) {
  const struct {
    const char* what;
    std::function<bool()> check;
    ChildOutcome outcome;
  } cases[] = {
      {"passes", [] { return true; }, ChildOutcome::Passed},
      {"fails", [] { return false; }, ChildOutcome::Failed},
      {"fails loudly", [] { return std::fputs("complaint\n", stderr) < 0; }, ChildOutcome::Failed},
      // An abort: a sanitized build turns a SIGSEGV into an exit of its own.
      {"crashes", [] { return std::raise(SIGABRT) == 0; }, ChildOutcome::Crashed},
      {"is killed", [] { return std::raise(SIGKILL) == 0; }, ChildOutcome::Crashed},
      {"exits by itself", []() -> bool { ::_exit(4); }, ChildOutcome::Failed},
      {"never answers",
       [] {
         for (;;) {
           ::pause();
         }
         return true;
       },
       ChildOutcome::TimedOut},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckInChild(c.check, 300ms), c.outcome) << c.what;
  }
}

// What the child prints goes nowhere, so a library failing inside it adds
// nothing to the game's own message.
TEST(CheckInChildTest, TheChildsOutputStaysInTheChild) {
  testing::internal::CaptureStderr();
  const ChildOutcome outcome = CheckInChild(
      [] {
        std::fputs("error: XDG_RUNTIME_DIR is invalid or not set\n", stderr);
        return false;
      },
      5s);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(outcome, ChildOutcome::Failed);
}

}  // namespace
}  // namespace veldran
