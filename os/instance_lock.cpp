// The single-instance guard: a socket name in the abstract namespace, one per user.
#include "instance_lock.h"

#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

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

// Close-on-exec does not cover a child forked without an exec, such as the
// one SDL shows its message boxes from: killed or left over, it would go on
// holding the name and keep every later start out. So each fork closes the
// held descriptors in the child. The mutex, taken across the fork, keeps the
// list whole for the child.
std::mutex g_heldMutex;
std::vector<int> g_held;

void BeforeFork() {
  g_heldMutex.lock();
}

void AfterForkInParent() {
  g_heldMutex.unlock();
}

void AfterForkInChild() {
  for (const int fd : g_held) {
    ::close(fd);
  }
  g_held.clear();
  g_heldMutex.unlock();
}

void Track(int fd) {
  static const bool registered =
      ::pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) == 0;
  (void)registered;
  const std::lock_guard<std::mutex> lock(g_heldMutex);
  g_held.push_back(fd);
}

void Untrack(int fd) {
  const std::lock_guard<std::mutex> lock(g_heldMutex);
  g_held.erase(std::remove(g_held.begin(), g_held.end(), fd), g_held.end());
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
  owner_ = ::getpid();
  Track(fd_);
  outcome_ = Outcome::Held;
}

// In a forked child the descriptor was closed at the fork, and its number may
// belong to another file by now.
InstanceLock::~InstanceLock() {
  if (fd_ >= 0 && owner_ == ::getpid()) {
    Untrack(fd_);
    ::close(fd_);
  }
}

}  // namespace veldran
