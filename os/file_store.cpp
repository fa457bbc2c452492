// POSIX calls rather than streams: the store must tell a missing file from an
// unreadable one, and must flush to disk before the rename.
#include "file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "file_kind.h"
#include "unique_fd.h"

namespace veldran {

namespace {

constexpr int kMaxLinkHops = 40;  // as many as the kernel follows before ELOOP
constexpr std::string_view kTemporaryInfix = ".tmp-";

[[noreturn]] void Fail(std::string_view what, const std::string& path, int error) {
  throw FileError(what, path, DescribeFileError(error));
}

// A player who finds a pipe or a folder where the settings should be needs to
// hear what the game found there, not an errno that fits none of it.
[[noreturn]] void FailNotAFile(std::string_view what, const std::string& path, mode_t mode) {
  throw FileError(what, path, "it is " + FileKindName(mode) + ", not a file");
}

// A new file beside the target; removed again unless it was renamed into place.
class SiblingFile {
 public:
  SiblingFile(const std::string& target, const std::string& reported_name) {
    constexpr int kAttempts = 100;  // names left behind by earlier crashes are skipped
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      name_ = target + std::string(kTemporaryInfix) + std::to_string(::getpid()) + "-" +
              std::to_string(attempt);
      // 0666 under the umask: the mode a plainly created file would get.
      fd_ = UniqueFd(::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (fd_.Valid()) {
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
      fd_ = UniqueFd();
      ::unlink(name_.c_str());
    }
  }

  UniqueFd& Descriptor() { return fd_; }
  int RenameTo(const std::string& target) {
    if (::rename(name_.c_str(), target.c_str()) != 0) {
      return errno;
    }
    renamed_ = true;
    return 0;
  }

 private:
  std::string name_;
  UniqueFd fd_;
  bool renamed_ = false;
};

// Replacing a symbolic link would cut it off from the file it points to; the
// file behind it is replaced instead, and created there when the link dangles,
// as any program writing through the link would. A loop comes back as a link,
// which the caller's stat then reports.
std::string ResolveLink(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    const std::string target = LinkTarget(current);
    if (target.empty()) {
      return current;
    }
    const std::filesystem::path next(target);
    current = next.is_absolute() ? target
                                 : (std::filesystem::path(current).parent_path() / next).string();
  }
  return current;
}

// The name errors give: the file the player knows and, for a link, where it
// leads, as that is the file (and the folder) at fault. A chain of links that
// never ends in anything goes by its own name.
std::string Shown(const std::string& path) {
  const std::string target = ResolveLink(path);
  struct stat end {};
  if (target == path || (::lstat(target.c_str(), &end) == 0 && S_ISLNK(end.st_mode))) {
    return path;
  }
  return path + " (a link to " + target + ")";
}

// 0 when the file may be replaced, else why not. A file without any write
// permission counts as read-only even for root, as a read-only file does on the
// platform the game came from. The system is asked first, so that a read-only
// file system is named as the cause rather than the file's own permissions.
int WriteRefusal(const std::string& path, const struct stat& status) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    return errno;
  }
  return (status.st_mode & 0222) != 0 ? 0 : EACCES;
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
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() >= 0) {
    ::fsync(fd.Get());
  }
}

}  // namespace

// The base followed by the infix, digits, a dash and digits: exactly what
// SiblingFile makes, so no file of anyone else's naming ever matches.
std::optional<std::string_view> TemporaryFileOf(std::string_view name) {
  const auto infix = name.rfind(kTemporaryInfix);
  if (infix == std::string_view::npos || infix == 0) {
    return std::nullopt;
  }
  const std::string_view suffix = name.substr(infix + kTemporaryInfix.size());
  const auto digits = [](std::string_view part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const auto dash = suffix.find('-');
  if (dash == std::string_view::npos || !digits(suffix.substr(0, dash)) ||
      !digits(suffix.substr(dash + 1))) {
    return std::nullopt;
  }
  return name.substr(0, infix);
}

bool RemoveOwnPlainFile(int folderFd, const std::string& name) {
  struct stat status {};
  return ::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
         ::unlinkat(folderFd, name.c_str(), 0) == 0;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit) {
  // A FIFO would block the open until some writer came, and a device may never
  // end: only a regular file is opened at all. The kind is checked again on
  // the open descriptor, in case the name was swapped in between; O_NONBLOCK
  // keeps that open from waiting on a FIFO and means nothing to a regular file.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      return std::nullopt;
    }
    Fail("cannot read", Shown(path), error);
  }
  if (!S_ISREG(status.st_mode)) {
    FailNotAFile("cannot read", Shown(path), status.st_mode);
  }
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) {
    const int error = errno;
    if (error == ENOENT) {
      return std::nullopt;
    }
    Fail("cannot read", Shown(path), error);
  }
  if (::fstat(fd.Get(), &status) != 0) {
    Fail("cannot read", path, errno);
  }
  if (!S_ISREG(status.st_mode)) {
    FailNotAFile("cannot read", Shown(path), status.st_mode);
  }
  const std::string most = " the " + std::to_string(limit) + " bytes the game reads of it at most";
  if (static_cast<std::uintmax_t>(status.st_size) > limit) {
    throw FileError("cannot read", Shown(path),
                    "it is " + std::to_string(status.st_size) + " bytes long, more than" + most);
  }
  // Read to the end rather than trust the size: the file may change meanwhile.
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
    if (contents.size() + static_cast<std::size_t>(got) > limit) {
      throw FileError("cannot read", Shown(path), "it grew past" + most + " while it was read");
    }
    contents.append(buffer, static_cast<std::size_t>(got));
  }
}

void WriteFileAtomically(const std::string& path, std::string_view contents) {
  const std::string target = ResolveLink(path);
  const std::string shown = Shown(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    Fail("cannot write", shown, errno);
  }
  // The rename would put a file in the place of a folder's name, a FIFO or a
  // device, and whatever reads from it would lose it: only a file is replaced.
  if (exists && !S_ISREG(old.st_mode)) {
    FailNotAFile("cannot write", shown, old.st_mode);
  }
  if (exists) {
    if (const int refusal = WriteRefusal(target, old); refusal != 0) {
      Fail("cannot write", shown, refusal);
    }
  }

  SiblingFile sibling(target, shown);
  const int fd = sibling.Descriptor().Get();
  if (exists) {
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
      Fail("cannot write", shown, errno);
    }
    // Only root may hand the file back to its owner; anyone else keeps it.
    [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
  }
  if (const int error = WriteAll(fd, contents); error != 0) {
    Fail("cannot write", shown, error);
  }
  if (::fsync(fd) != 0) {
    Fail("cannot write", shown, errno);
  }
  if (const int error = sibling.Descriptor().Close(); error != 0) {
    Fail("cannot write", shown, error);
  }
  if (const int error = sibling.RenameTo(target); error != 0) {
    Fail("cannot write", shown, error);
  }
  SyncFolderOf(target);
}

std::vector<std::string> RemoveLeftoverTemporaryFiles(const std::string& path) {
  const std::filesystem::path target(ResolveLink(path));
  const std::string base = target.filename().string();
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  std::vector<std::string> removed;
  const auto close_dir = [](DIR* d) { ::closedir(d); };
  const std::unique_ptr<DIR, decltype(close_dir)> dir(::opendir(folder.c_str()), close_dir);
  if (!dir) {
    return removed;
  }
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    // Only what this user's writes leave: a plain file of theirs, never a link
    // or a folder someone gave the same name.
    if (TemporaryFileOf(name) == base && RemoveOwnPlainFile(::dirfd(dir.get()), name)) {
      removed.push_back((folder / name).string());
    }
  }
  return removed;
}

}  // namespace veldran
