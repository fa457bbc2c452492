// The children the game forks without starting another program end with it.
#include "process_start.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace veldran {
namespace {

// The child that should have died with its parent, for the alarm to end when
// it did not: left running, it would hold the test runner's pipe open.
volatile pid_t g_box = 0;

void GiveUp(int) {
  if (g_box > 0) {
    ::kill(g_box, SIGKILL);
  }
  ::_exit(9);
}

// Reads a whole pid from `fd`, or exits the (death test's) process.
pid_t ReadPid(int fd) {
  pid_t pid = 0;
  if (::read(fd, &pid, sizeof pid) != static_cast<ssize_t>(sizeof pid)) {
    std::_Exit(3);
  }
  return pid;
}

// A game (here a plain process) forks a child the way SDL forks a message box,
// then is killed with SIGKILL: the child goes too. The test process takes the
// orphan in as a subreaper, to see how it ended; if it never ends, the alarm
// fails the test instead of hanging it.
TEST(ForkedChildrenTest, AChildDiesWithItsKilledParent) {
  EXPECT_EXIT(
      {
        std::signal(SIGALRM, GiveUp);
        ::alarm(10);
        if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
          std::_Exit(3);
        }
        int fds[2];
        if (::pipe(fds) != 0) {
          std::_Exit(3);
        }
        const pid_t game = ::fork();
        if (game == 0) {
          EndForkedChildrenWithTheProcess();
          const pid_t box = ::fork();
          if (box == 0) {
            for (;;) {
              ::pause();
            }
          }
          (void)!::write(fds[1], &box, sizeof box);
          for (;;) {
            ::pause();
          }
        }
        const pid_t box = ReadPid(fds[0]);
        g_box = box;
        ::kill(game, SIGKILL);
        int status = 0;
        if (::waitpid(game, &status, 0) != game) {
          std::_Exit(4);
        }
        if (::waitpid(box, &status, 0) != box) {
          std::_Exit(5);
        }
        std::_Exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : 6);
      },
      testing::ExitedWithCode(0), "");
}

// A child whose parent lives on is left alone.
TEST(ForkedChildrenTest, AChildOfALiveParentLivesOn) {
  EXPECT_EXIT(
      {
        EndForkedChildrenWithTheProcess();
        const pid_t child = ::fork();
        if (child == 0) {
          std::_Exit(7);
        }
        int status = 0;
        const bool ended = ::waitpid(child, &status, 0) == child;
        std::_Exit(ended && WIFEXITED(status) && WEXITSTATUS(status) == 7 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace veldran
