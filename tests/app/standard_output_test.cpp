// Printing the help or the version: a write that fails anywhere up to the
// close is reported with its reason.
#include "standard_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace veldran {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(WriteAndCloseTest, ReportsAWriteThatDidNotArrive) {
  char scratch[] = "/tmp/veldran-output-XXXXXX";
  const int fd = ::mkstemp(scratch);
  ASSERT_GE(fd, 0);
  ::close(fd);
  const struct {
    const char* what;
    const char* path;
    const char* mode;
    const char* error;  // empty: written
  } cases[] = {
      {"a file", scratch, "w", ""},
      {"a full disk, found only at the close", "/dev/full", "w", "No space left on device"},
      {"a stream that cannot be written", "/dev/null", "r", "Bad file descriptor"},
  };
  const std::string text = "VELDRAN 0.14\n";
  for (const auto& c : cases) {
    std::FILE* stream = std::fopen(c.path, c.mode);
    ASSERT_NE(stream, nullptr) << c.what;
    EXPECT_EQ(WriteAndClose(stream, text), c.error) << c.what;
  }
  EXPECT_EQ(FileText(scratch), text);
  ::unlink(scratch);
}

}  // namespace
}  // namespace veldran
