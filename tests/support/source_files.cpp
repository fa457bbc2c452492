// Paths in the repository the tests were built from.
#include "source_files.h"

namespace veldran::test {

std::string SourcePath(std::string_view relative) {
  return std::string(VELDRAN_SOURCE_DIR) + "/" + std::string(relative);
}

std::string TestDataPath(std::string_view relative) {
  return SourcePath("tests/data/" + std::string(relative));
}

}  // namespace veldran::test
