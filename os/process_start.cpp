// What the process puts right before anything else: its standard streams,
// SIGPIPE, and the children it forks.
#include "process_start.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace veldran {

void OpenMissingStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    // The lowest free number is this one, as the lower ones are open by now.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened > 2) {
      ::close(opened);  // should not happen; never leave a stray descriptor
    }
    if (opened < 0) {
      return;  // no /dev/null (a bare chroot): nothing better to do
    }
  }
}

void IgnoreBrokenPipes() {
  std::signal(SIGPIPE, SIG_IGN);
}

namespace {

volatile pid_t g_forkingParent = 0;

void RememberTheParent() {
  g_forkingParent = ::getpid();
}

// The parent may have died between the fork and the prctl, in which case no
// signal will come: the child has been handed to another parent already.
void DieWithTheParent() {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() != g_forkingParent) {
    ::kill(::getpid(), SIGKILL);
  }
}

}  // namespace

void EndForkedChildrenWithTheProcess() {
  static const bool registered =
      ::pthread_atfork(RememberTheParent, nullptr, DieWithTheParent) == 0;
  (void)registered;
}

}  // namespace veldran
