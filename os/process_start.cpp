// What the process puts right before anything else: its standard streams and
// SIGPIPE.
#include "process_start.h"

#include <fcntl.h>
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

}  // namespace veldran
