// Regular files only: what else stands at a path, and reading without waiting.
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace veldran {

namespace {

// Owns one open descriptor, so that ReadRegularFile closes it on each return and throw. It takes
// only a valid descriptor, as the destructor closes without a check; a copy would close the same
// number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { ::close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// readlink adds no terminator, so the buffer is cut to the length it returns. A failure gives an
// empty string, and a target longer than 4096 bytes loses its end.
std::string LinkTarget(const std::string& path) {
  std::string target(4096, '\0');
  const auto length = ::readlink(path.c_str(), target.data(), target.size());
  target.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return target;
}

}  // namespace

std::string FileKindName(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFREG:
      return "a file";
    case S_IFDIR:
      return "a folder";
    case S_IFIFO:
      return "a named pipe (FIFO)";
    case S_IFSOCK:
      return "a socket";
    case S_IFCHR:
      return "a character device";
    case S_IFBLK:
      return "a block device";
    case S_IFLNK:
      return "a symbolic link";
    default:
      return "not a file";
  }
}

// An empty answer means stat reached something other than a folder, so the caller must find the
// reason itself.
std::string WhyNoFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    return S_ISDIR(status.st_mode) ? "it is a folder, not a file" : "";
  }
  // Kept at once, since lstat below may overwrite errno.
  const int error = errno;
  if (error == ELOOP) {
    return "it is a symbolic link that goes round in a loop";
  }
  if (error == ENOENT) {
    // stat follows links, so ENOENT fits a missing path and a dangling link alike; lstat looks at
    // the link itself.
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      return "it is a symbolic link to \"" + LinkTarget(path) + "\", which does not exist";
    }
    return "there is no such file";
  }
  return std::string("it cannot be reached: ") + std::strerror(error);
}

std::vector<std::uint8_t> ReadRegularFile(const std::string& path, std::size_t limit) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer
  // that never comes. A regular file ignores the flag.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // WhyNoFile makes system calls of its own, which may change errno before the last message
    // needs it.
    const int error = errno;
    if (std::string why = WhyNoFile(path); !why.empty()) {
      throw NotReadableFile(why);
    }
    // A socket, for one, passes stat but cannot be opened, and gets its kind named here.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      throw NotReadableFile("it is " + FileKindName(status.st_mode) + ", not a file");
    }
    throw NotReadableFile(std::string("it cannot be opened: ") + std::strerror(error));
  }
  const Descriptor file(fd);
  struct stat status {};
  // Asks the open descriptor, not the path, which may by now lead to another file.
  if (::fstat(fd, &status) != 0) {
    throw NotReadableFile(std::string("it cannot be examined: ") + std::strerror(errno));
  }
  if (!S_ISREG(status.st_mode)) {
    throw NotReadableFile("it is " + FileKindName(status.st_mode) + ", not a file");
  }
  const std::string most = " the " + std::to_string(limit) + " bytes the game reads of it at most";
  if (static_cast<std::uintmax_t>(status.st_size) > limit) {
    throw NotReadableFile("it is " + std::to_string(status.st_size) + " bytes long, more than" +
                          most);
  }
  // Read to the end rather than trust the size: the file may change meanwhile.
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (;;) {
    const auto got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) {
      return bytes;
    }
    if (got < 0) {
      // A signal came before any data was read, so trying again loses nothing.
      if (errno == EINTR) {
        continue;
      }
      throw NotReadableFile(std::string("it cannot be read: ") + std::strerror(errno));
    }
    // Checked before appending, so `bytes` never outgrows the limit. With a limit of 100000, reads
    // of 65536 and 34464 bytes just fit; one byte more throws.
    if (bytes.size() + static_cast<std::size_t>(got) > limit) {
      throw NotReadableFile("it grew past" + most + " while it was read");
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
}

}  // namespace veldran
