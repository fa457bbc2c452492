// Reading only regular files, and naming what stands there instead.
#include "regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "sdl_bitmap_io.h"

namespace veldran {
namespace {

namespace fs = std::filesystem;

// Only hang detection: a refusal takes microseconds.
constexpr auto kHangLimit = std::chrono::seconds(20);

// The helpers are public because the case table below takes their addresses as
// &NotAFileTest::MakeFifo, which a derived test class may not do with protected members.
class NotAFileTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    dir_ = fs::temp_directory_path() / ("veldran_regular_file_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Only MakeSocket sets this, so most tests have nothing to close. The remove_all after it
    // deletes links themselves without following them, so the loop and the dangling link go too.
    if (socket_ >= 0) {
      ::close(socket_);
    }
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::string MakeFifo() {
    const std::string path = Path("fifo.bmp");
    // EXPECT and not ASSERT, here and in MakeSocket: a fatal assertion returns without a value and
    // does not compile in a function that returns a string.
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
    return path;
  }
  std::string MakeFolder() {
    const std::string path = Path("folder.bmp");
    fs::create_directory(path);
    return path;
  }
  std::string MakeSocket() {
    const std::string path = Path("socket.bmp");
    // The descriptor stays open in the fixture until TearDown. There is room for one, so a test
    // calls this once.
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    // It is bind that makes the file. The address was zeroed and the copy leaves out the last
    // byte, so the path stays terminated.
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    return path;
  }
  std::string MakeDanglingLink() {
    const std::string path = Path("dangling.bmp");
    fs::create_symlink(dir_ / "gone.bmp", path);
    return path;
  }
  std::string MakeLinkLoop() {
    // Each link names the other; the first can be made before its target exists.
    fs::create_symlink(dir_ / "loop-b.bmp", dir_ / "loop-a.bmp");
    fs::create_symlink(dir_ / "loop-a.bmp", dir_ / "loop-b.bmp");
    return Path("loop-a.bmp");
  }

 private:
  fs::path dir_;
  int socket_ = -1;
};

// Loads `path` as the game loads its tile sheet, giving up (and freeing a
// reader stuck on a FIFO by opening its other end) if that never returns.
std::string LoadError(const std::string& path) {
  // The path is captured by value for the other thread. Only runtime_error becomes text; any other
  // exception comes out of get() and fails the test.
  auto load = std::async(std::launch::async, [path]() -> std::string {
    try {
      LoadBmpFile(path);
      return "(loaded)";
    } catch (const std::runtime_error& e) {
      return e.what();
    }
  });
  if (load.wait_for(kHangLimit) == std::future_status::timeout) {
    ADD_FAILURE() << "still waiting on " << path;
    // With O_NONBLOCK this open fails at once if nobody is reading, where a plain one would wait
    // in its turn. Closing the end again gives the reader an end of file, so that the get() below
    // can return.
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
      ::close(writer);
    }
  }
  return load.get();
}

TEST_F(NotAFileTest, TileSheetLoaderRefusesAnythingButAFileByWhatItIs) {
  // The table holds makers and not paths, so each thing is made in its own round of the loop,
  // inside its trace.
  const struct {
    const char* name;
    std::function<std::string(NotAFileTest&)> make;
    const char* reason;
  } cases[] = {
      {"fifo", &NotAFileTest::MakeFifo, "a named pipe (FIFO), not a file"},
      {"folder", &NotAFileTest::MakeFolder, "a folder, not a file"},
      {"socket", &NotAFileTest::MakeSocket, "a socket, not a file"},
      {"character device", [](NotAFileTest&) { return std::string("/dev/null"); },
       "a character device, not a file"},
      {"dangling link", &NotAFileTest::MakeDanglingLink, "gone.bmp\", which does not exist"},
      {"link loop", &NotAFileTest::MakeLinkLoop, "a symbolic link that goes round in a loop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make(*this);
    const std::string message = LoadError(path);
    // The path must be the one asked for, even where a link leads elsewhere.
    EXPECT_NE(message.find("picture " + path + ":"), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

TEST_F(NotAFileTest, WhyNoFileSaysWhatStandsInTheWay) {
  const std::string file = Path("sheet.bmp");
  SaveBmp(Bitmap(128, 16), file);
  const std::string fifo = MakeFifo();
  // A FIFO gets an empty answer here although LoadBmpFile refuses it: this function explains why
  // nothing can be found at a path, and the reader judges what is there.
  const struct {
    const char* name;
    std::string path;
    const char* reason;  // empty: a file of some kind is there
  } cases[] = {
      {"file", file, ""},
      {"fifo: there, refused when read", fifo, ""},
      {"missing", Path("none.bmp"), "there is no such file"},
      {"folder", MakeFolder(), "it is a folder, not a file"},
      {"dangling link", MakeDanglingLink(), "it is a symbolic link to \""},
      {"link loop", MakeLinkLoop(), "it is a symbolic link that goes round in a loop"},
      {"below a file", file + "/block.bmp", "it cannot be reached: Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string why = WhyNoFile(c.path);
    if (*c.reason == '\0') {
      EXPECT_EQ(why, "");
    } else {
      // Searching backwards from position 0 can match only at the start, so this tests a prefix;
      // the text after it, such as a link's target, is left open.
      EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
    }
  }
}

TEST_F(NotAFileTest, ReadRegularFileStopsAtItsLimit) {
  const std::string path = Path("data");
  // The temporary stream closes at the end of the statement, so all 1000 bytes are in the file
  // before the reads.
  std::ofstream(path, std::ios::binary) << std::string(1000, 'x');
  // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999.
  EXPECT_EQ(ReadRegularFile(path, 1000).size(), 1000u);
  try {
    ReadRegularFile(path, 999);
    ADD_FAILURE() << "read past the limit";
  } catch (const NotReadableFile& e) {
    EXPECT_STREQ(e.what(),
                 "it is 1000 bytes long, more than the 999 bytes the game reads of it at most");
  }
}

}  // namespace
}  // namespace veldran
