// The single-copy lock: a socket name in the abstract namespace, one per user.
#include "instance_lock.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <system_error>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace veldran {
namespace {

// A socket bound in the abstract namespace is the lock: bind() lets exactly
// one process have a given address, the address lives only as long as the
// socket, and there is no file left behind to clean up after a crash.
std::string AbstractAddress(std::string_view name) {
  std::string address(1, '\0');
  address.append(name);
  address.push_back('.');
  address.append(std::to_string(::getuid()));
  return address;
}

std::string Describe(std::string_view step, std::string_view address, int error) {
  std::string text(step);
  text.append(" \"");
  text.append(address.substr(1));  // without the leading NUL
  text.append("\": ");
  text.append(std::system_category().message(error));
  return text;
}

}  // namespace

InstanceLock::InstanceLock(std::string_view name) {
  const std::string address = AbstractAddress(name);
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  // Cutting a long name short could make two different names collide.
  if (address.size() > sizeof(sa.sun_path)) {
    error_ = Describe("lock name", address, ENAMETOOLONG);
    return;
  }
  std::memcpy(sa.sun_path, address.data(), address.size());

  // Close-on-exec, so a program the game starts does not go on holding it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error_ = Describe("socket for", address, errno);
    return;
  }
  // The length counts the address exactly: abstract names are not
  // NUL-terminated, and trailing bytes would be part of the name.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), length) != 0) {
    const int error = errno;
    error_ = Describe("bind", address, error);
    if (error == EADDRINUSE) {
      outcome_ = Outcome::TakenElsewhere;
    }
    ::close(fd);
    return;
  }
  fd_ = fd;
  outcome_ = Outcome::Held;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

}  // namespace veldran
