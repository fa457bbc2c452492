// Naming what stands at a path instead of a file.
#include "file_kind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace veldran {

// Turns what stat calls and errno values report into phrases for error messages. WhyNoFile leads:
// it follows links with stat first, and looks at the path itself with lstat only after ENOENT,
// when LinkTarget supplies the text of a dangling link.
std::string LinkTarget(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
    return {};
  }
  // One byte more than the link claims, to see that it did not grow meanwhile.
  std::string target(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 255) + 1, '\0');
  const auto length = ::readlink(path.c_str(), target.data(), target.size());
  // readlink adds no terminator and does not report truncation, so a completely filled buffer
  // counts as a failed read. With st_size 10 the buffer holds 11 bytes, and a length of 11 gives
  // the empty result.
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
    return {};
  }
  target.resize(static_cast<std::size_t>(length));
  return target;
}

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
      return "something other than a file";
  }
}

std::string DescribeFileError(int error) {
  if (error == ELOOP) {
    return "it is a symbolic link that goes round in a loop";
  }
  return std::strerror(error);
}

std::string WhyNoFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    return S_ISDIR(status.st_mode) ? "it is a folder, not a file" : "";
  }
  const int error = errno;
  if (error == ELOOP) {
    return DescribeFileError(error);
  }
  if (error == ENOENT) {
    struct stat link {};
    // stat reports ENOENT both for a missing name and for a link whose target is missing. lstat
    // does not follow the link, so it tells the two apart.
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      return "it is a symbolic link to \"" + LinkTarget(path) + "\", which does not exist";
    }
    return "there is no such file";
  }
  return "it cannot be reached: " + DescribeFileError(error);
}

}  // namespace veldran
