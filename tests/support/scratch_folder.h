// A scratch folder for tests that touch real files, and what can stand there
// where a file should: a named pipe, a socket, a folder, a link to nowhere, a
// loop of links.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace veldran::test {

class ScratchFolder {
 public:
  // A fresh folder under the system's temporary one; removed again with this.
  explicit ScratchFolder(const std::string& purpose);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  std::string Path(const std::string& name) const;
  std::string MakeFifo(const std::string& name);
  std::string MakeFolder(const std::string& name);
  // Bound, and kept bound while this lives.
  std::string MakeSocket(const std::string& name);
  // A link to "gone-" + name, which does not exist.
  std::string MakeDanglingLink(const std::string& name);
  // `name` and a second link leading to each other.
  std::string MakeLinkLoop(const std::string& name);

 private:
  std::filesystem::path dir_;
  int socket_ = -1;
};

// The permission bits of `path`, without the file type.
std::filesystem::perms PermissionsOf(const std::filesystem::path& path);

// Sets the process's umask while it lives.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask);
  ~ScopedUmask();
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

}  // namespace veldran::test
