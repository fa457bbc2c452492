// What can stand where a file should: a named pipe, a socket, a folder, a link
// to nowhere, a loop of links; each made in a scratch folder of its own.
#pragma once

#include <filesystem>
#include <string>

namespace veldran::test {

class OddFiles {
 public:
  // A fresh folder under the system's temporary one; removed again with this.
  explicit OddFiles(const std::string& purpose);
  ~OddFiles();
  OddFiles(const OddFiles&) = delete;
  OddFiles& operator=(const OddFiles&) = delete;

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

}  // namespace veldran::test
