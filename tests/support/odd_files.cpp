// Scratch folders with things in them that are not files.
#include "odd_files.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace veldran::test {

namespace fs = std::filesystem;

// Makes a scratch folder named after the purpose and the process id, then fills it on request,
// each maker returning the full path of what it made. Whatever stood at that path is wiped first,
// so two objects alive in one process need different purposes.
OddFiles::OddFiles(const std::string& purpose)
    : dir_(fs::temp_directory_path() / ("veldran_" + purpose + "_" + std::to_string(::getpid()))) {
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

OddFiles::~OddFiles() {
  if (socket_ >= 0) {
    ::close(socket_);
  }
  // With an error_code a failed removal is reported there rather than thrown, which in a
  // destructor would end the program.
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::string OddFiles::Path(const std::string& name) const {
  return (dir_ / name).string();
}

std::string OddFiles::MakeFifo(const std::string& name) {
  const std::string path = Path(name);
  if (::mkfifo(path.c_str(), 0600) != 0) {
    throw std::runtime_error("mkfifo " + path + ": " + std::strerror(errno));
  }
  return path;
}

std::string OddFiles::MakeFolder(const std::string& name) {
  const std::string path = Path(name);
  fs::create_directory(path);
  return path;
}

std::string OddFiles::MakeSocket(const std::string& name) {
  const std::string path = Path(name);
  socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a fixed array that must also hold the closing zero, so a path exactly as long as
  // the array is refused too.
  if (path.size() >= sizeof address.sun_path) {
    throw std::runtime_error("socket path too long: " + path);
  }
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("bind " + path + ": " + std::strerror(errno));
  }
  return path;
}

std::string OddFiles::MakeDanglingLink(const std::string& name) {
  const std::string path = Path(name);
  fs::create_symlink(dir_ / ("gone-" + name), path);
  return path;
}

std::string OddFiles::MakeLinkLoop(const std::string& name) {
  const std::string path = Path(name);
  const fs::path other = dir_ / ("loop-of-" + name);
  // A link may be made before its target exists, which lets the first name `other` before the
  // second closes the loop.
  fs::create_symlink(other, path);
  fs::create_symlink(path, other);
  return path;
}

}  // namespace veldran::test
