// POSIX calls rather than streams: the store must tell a missing file from an
// unreadable one, and must flush to disk before the rename.
#include "file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace veldran {

namespace {

[[noreturn]] void Fail(std::string_view what, const std::string& path, int error) {
  throw FileError(std::string(what) + " " + path + ": " + std::strerror(error));
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }

  int Get() const { return fd_; }
  // Closes now, so that a failing close can be reported; returns errno or 0.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// A new file beside the target; removed again unless it was renamed into place.
class SiblingFile {
 public:
  SiblingFile(const std::string& target, const std::string& reported_name) {
    constexpr int kAttempts = 100;  // names left behind by earlier crashes are skipped
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      name_ = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
      // 0666 under the umask: the mode a plainly created file would get.
      const int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        fd_.emplace(fd);
        return;
      }
      if (errno != EEXIST) {
        break;
      }
    }
    Fail("cannot write", reported_name, errno);
  }
  SiblingFile(const SiblingFile&) = delete;
  SiblingFile& operator=(const SiblingFile&) = delete;
  ~SiblingFile() {
    if (!renamed_) {
      fd_.reset();
      ::unlink(name_.c_str());
    }
  }

  FileDescriptor& Descriptor() { return *fd_; }
  int RenameTo(const std::string& target) {
    if (::rename(name_.c_str(), target.c_str()) != 0) {
      return errno;
    }
    renamed_ = true;
    return 0;
  }

 private:
  std::string name_;
  std::optional<FileDescriptor> fd_;
  bool renamed_ = false;
};

// Replacing a symbolic link would cut it off from the file it points to; the
// file behind it is replaced instead.
std::string ResolveLink(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
    return path;
  }
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

// Why the file cannot be replaced, as an errno value; 0 when it can. The
// system's own answer comes first, so a read-only mount says so rather than
// pass for a permission problem. A file without any write permission counts as
// read-only even for root, as a read-only file does on the platform the game
// came from.
int WriteRefusal(const std::string& path, const struct stat& status) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    return errno;
  }
  return (status.st_mode & 0222) == 0 ? EACCES : 0;
}

int WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const auto written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// The new name is durable only once the folder is flushed too. Some file
// systems refuse to flush a folder; the new text is in place by then, so that
// failure is not worth an error.
void SyncFolderOf(const std::string& path) {
  auto folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() >= 0) {
    ::fsync(fd.Get());
  }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      return std::nullopt;
    }
    Fail("cannot read", path, errno);
  }
  std::string contents;
  char buffer[16384];
  for (;;) {
    const auto got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got == 0) {
      return contents;
    }
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      Fail("cannot read", path, errno);
    }
    contents.append(buffer, static_cast<std::size_t>(got));
  }
}

void WriteFileAtomically(const std::string& path, std::string_view contents) {
  const std::string target = ResolveLink(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    Fail("cannot write", path, errno);
  }
  if (exists && !S_ISREG(old.st_mode)) {
    Fail("cannot write", path, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
  }
  if (const int refusal = exists ? WriteRefusal(target, old) : 0; refusal != 0) {
    Fail("cannot write", path, refusal);
  }

  SiblingFile sibling(target, path);
  const int fd = sibling.Descriptor().Get();
  if (exists) {
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
      Fail("cannot write", path, errno);
    }
    // Only root may hand the file back to its owner; anyone else keeps it.
    [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
  }
  if (const int error = WriteAll(fd, contents); error != 0) {
    Fail("cannot write", path, error);
  }
  if (::fsync(fd) != 0) {
    Fail("cannot write", path, errno);
  }
  if (const int error = sibling.Descriptor().Close(); error != 0) {
    Fail("cannot write", path, error);
  }
  if (const int error = sibling.RenameTo(target); error != 0) {
    Fail("cannot write", path, error);
  }
  SyncFolderOf(target);
}

}  // namespace veldran
