// The font's reader: reads at any offset, short only at the end, and refuses
// what is no file with the file's name and the reason.
#include "read_at_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "file_error.h"
#include "scratch_folder.h"

namespace veldran::test {
namespace {

TEST(ReadAtFileTest, ReadsAtAnyOffsetAndShortOnlyAtTheEnd) {
  ScratchFolder folder("read-at");
  const std::string path = folder.Path("face");
  std::ofstream(path) << "0123456789";
  const ReadAtFile file(path);
  EXPECT_EQ(file.Size(), 10U);
  const struct {
    std::uint64_t offset;
    std::size_t count;
    std::string expected;
  } cases[] = {{7, 3, "789"}, {0, 4, "0123"}, {8, 5, "89"}, {10, 1, ""}, {50, 2, ""}};
  for (const auto& c : cases) {
    std::string into(c.count, '?');
    into.resize(file.ReadAt(c.offset, into.data(), c.count));
    EXPECT_EQ(into, c.expected) << "at " << c.offset;
  }
}

TEST(ReadAtFileTest, WhatIsNoFileIsRefusedByName) {
  ScratchFolder folder("read-at");
  for (const std::string& path : {folder.MakeFolder("folder"), folder.Path("missing")}) {
    try {
      const ReadAtFile file(path);
      ADD_FAILURE() << path << " was opened";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace veldran::test
