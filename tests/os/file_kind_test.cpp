// What stands at a path instead of a file, in words, and reading a file no
// further than its limit.
#include "file_kind.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "file_store.h"
#include "scratch_folder.h"

namespace veldran::test {
namespace {

// Checks, on real files, links and fifos made in a ScratchFolder, how WhyNoFile words the lack of
// a file and where ReadRegularFile stops. WhyNoFile answers "" as soon as some kind of file is
// there, a fifo included, so refusing a fifo is left to the read. A file exactly as long as the
// limit is read whole, while one byte more gives a FileError instead of a shortened text.
TEST(FileKindTest, WhyNoFileSaysWhatStandsInTheWay) {
  ScratchFolder files("file_kind");
  const std::string file = files.Path("sheet.bmp");
  std::ofstream(file) << "BM";
  const struct {
    const char* name;
    std::string path;
    const char* reason;  // empty: a file of some kind is there
  } cases[] = {
      {"file", file, ""},
      {"fifo: there, refused when read", files.MakeFifo("fifo.bmp"), ""},
      {"missing", files.Path("none.bmp"), "there is no such file"},
      {"folder", files.MakeFolder("folder.bmp"), "it is a folder, not a file"},
      {"dangling link", files.MakeDanglingLink("dangling.bmp"), "it is a symbolic link to \""},
      {"link loop", files.MakeLinkLoop("loop.bmp"),
       "it is a symbolic link that goes round in a loop"},
      {"below a file", file + "/block.bmp", "it cannot be reached: Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string why = WhyNoFile(c.path);
    if (*c.reason == '\0') {
      EXPECT_EQ(why, "");
    } else {
      // rfind from position 0 can match at the very start only, which makes this a prefix test.
      // The dangling link needs it, as its reason goes on with the link's target.
      EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
    }
  }
}

TEST(FileKindTest, ReadRegularFileStopsAtItsLimit) {
  ScratchFolder files("read_limit");
  const std::string path = files.Path("data");
  std::ofstream(path, std::ios::binary) << std::string(1000, 'x');
  EXPECT_EQ(ReadRegularFile(path, 1000)->size(), 1000u);
  try {
    ReadRegularFile(path, 999);
    ADD_FAILURE() << "read past the limit";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Reason(),
              "it is 1000 bytes long, more than the 999 bytes the game reads of it at most");
    EXPECT_EQ(std::string(e.what()), "cannot read " + path + ": " + e.Reason());
  }
}

}  // namespace
}  // namespace veldran::test
