// Scratch folders with things in them that are not files.
#include "scratch_folder.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace veldran::test {

namespace fs = std::filesystem;

// Gives tests a private folder and fills it with named pipes, sockets, folders and broken links.
// The Make methods build their path with Path, create the thing on disk and return that path,
// throwing on failure. The process id in the folder's name keeps parallel test processes apart,
// but two live folders of one process need different purposes, since the constructor empties
// whatever stands there. The destructor closes the socket and deletes the tree.
ScratchFolder::ScratchFolder(const std::string& purpose)
    : dir_(fs::temp_directory_path() / ("veldran_" + purpose + "_" + std::to_string(::getpid()))) {
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

ScratchFolder::~ScratchFolder() {
  if (socket_ >= 0) {
    ::close(socket_);
  }
  std::error_code ignored;
  // The error_code overload reports failure without throwing, as a destructor must not throw.
  // Links are removed themselves, not followed.
  fs::remove_all(dir_, ignored);
}

std::string ScratchFolder::Path(const std::string& name) const {
  return (dir_ / name).string();
}

std::string ScratchFolder::MakeFifo(const std::string& name) {
  const std::string path = Path(name);
  if (::mkfifo(path.c_str(), 0600) != 0) {
    throw std::runtime_error("mkfifo " + path + ": " + std::strerror(errno));
  }
  return path;
}

std::string ScratchFolder::MakeFolder(const std::string& name) {
  const std::string path = Path(name);
  fs::create_directory(path);
  return path;
}

std::string ScratchFolder::MakeSocket(const std::string& name) {
  const std::string path = Path(name);
  socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The >= keeps one byte for the closing NUL: with 108 bytes, as on Linux, 107 characters is the
  // longest path taken.
  if (path.size() >= sizeof address.sun_path) {
    throw std::runtime_error("socket path too long: " + path);
  }
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("bind " + path + ": " + std::strerror(errno));
  }
  return path;
}

std::string ScratchFolder::MakeDanglingLink(const std::string& name) {
  const std::string path = Path(name);
  fs::create_symlink(dir_ / ("gone-" + name), path);
  return path;
}

std::string ScratchFolder::MakeLinkLoop(const std::string& name) {
  const std::string path = Path(name);
  const fs::path other = dir_ / ("loop-of-" + name);
  fs::create_symlink(other, path);
  fs::create_symlink(path, other);
  return path;
}

std::filesystem::perms PermissionsOf(const std::filesystem::path& path) {
  // status() follows links, so a link yields its target's bits.
  return fs::status(path).permissions() & fs::perms::mask;
}

ScopedUmask::ScopedUmask(mode_t mask) : old_(::umask(mask)) {}

ScopedUmask::~ScopedUmask() {
  ::umask(old_);
}

}  // namespace veldran::test
