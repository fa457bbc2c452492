// The child's end of a pipe closes when the child ends, however it ends; a
// poll on the other end waits for that with a time limit, where waitpid has
// none.
#include "child_check.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "unique_fd.h"

namespace veldran {
namespace {

void QuietChild(int write_end, const std::function<bool()>& check) {
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) {
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
  }
  const bool passed = check();
  ::close(write_end);
  ::_exit(passed ? 0 : 1);
}

// True once the far end has closed, false when `limit` passed first.
bool WaitForHangUp(int fd, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      return false;
    }
    pollfd watch{fd, POLLIN, 0};
    const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
    if (ready > 0) {
      return true;  // the child writes nothing: this is the hang-up
    }
    if (ready < 0 && errno != EINTR) {
      return false;
    }
  }
}

int WaitForChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

ChildOutcome CheckInChild(const std::function<bool()>& check, std::chrono::milliseconds limit) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    return ChildOutcome::NotRun;
  }
  UniqueFd read_end(ends[0]);
  UniqueFd write_end(ends[1]);
  const pid_t pid = ::fork();
  if (pid < 0) {
    return ChildOutcome::NotRun;
  }
  if (pid == 0) {
    read_end.Close();
    QuietChild(write_end.Get(), check);
  }
  write_end.Close();
  if (!WaitForHangUp(read_end.Get(), limit)) {
    ::kill(pid, SIGKILL);
    WaitForChild(pid);
    return ChildOutcome::TimedOut;
  }
  const int status = WaitForChild(pid);
  if (WIFSIGNALED(status)) {
    return ChildOutcome::Crashed;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildOutcome::Passed
                                                       : ChildOutcome::Failed;
}

}  // namespace veldran
