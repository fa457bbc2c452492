// The settings file on disk: whole reads, crash-safe replacement, and every
// way a real file or folder can refuse.
#include <gtest/gtest.h>

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "file_store.h"

namespace veldran::test {
namespace {

namespace fs = std::filesystem;

// Any limit a test file stays far below.
std::optional<std::string> Read(const std::string& path) {
  return ReadRegularFile(path, std::size_t{1} << 30);
}

class FileStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "file_store_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  void Put(const std::string& name, const std::string& contents) const {
    std::ofstream(PathOf(name), std::ios::binary) << contents;
  }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  static mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
  }

  // Root may write into any folder, while the game runs as an ordinary user: as
  // root, the check runs in a child process that has handed the folder to
  // "nobody" and become that user.
  template <typename Check>
  void ExpectAsOrdinaryUser(Check check) const {
    EXPECT_EXIT(
        {
          if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            bool ok = ::chown(folder_.c_str(), kNobody, kNobody) == 0;
            for (const auto& entry : fs::directory_iterator(folder_)) {
              ok = ok && ::lchown(entry.path().c_str(), kNobody, kNobody) == 0;
            }
            ok = ok && ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 &&
                 ::setuid(kNobody) == 0;
            if (!ok) {
              std::_Exit(2);
            }
          }
          std::_Exit(check() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }

  fs::path folder_;
};

TEST_F(FileStoreTest, MissingFileReadsAsNothing) {
  Put("a-file", "not a folder");
  EXPECT_EQ(Read(PathOf("veldran.ini")), std::nullopt);
  EXPECT_EQ(Read(PathOf("no-folder/veldran.ini")), std::nullopt);
  EXPECT_EQ(Read(PathOf("a-file/veldran.ini")), std::nullopt);
}

TEST_F(FileStoreTest, ReadsEveryByte) {
  const std::string bytes("[Game]\r\n\0\xFF\x82\xA0", 12);
  Put("veldran.ini", bytes);
  EXPECT_EQ(Read(PathOf("veldran.ini")), bytes);
  Put("empty.ini", "");
  EXPECT_EQ(Read(PathOf("empty.ini")), "");
}

// The message of the FileError `action` throws; "" when it throws none.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FileError& error) {
    return error.what();
  }
  return "";
}

// Whatever stands where the file should be and is no file: it is refused by
// name and kind, without waiting on it (a FIFO would block an open until a
// writer came) and without being replaced.
struct NotAFileCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* kind;
  fs::file_type type;  // what the name still is afterwards
  const char* linkTo = "";
};
void PrintTo(const NotAFileCase& c, std::ostream* out) {
  *out << c.name;
}

class NotAFileTest : public FileStoreTest, public testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAFileTest, IsRefusedWithoutBlockingAndLeftAsItIs) {
  const NotAFileCase& c = GetParam();
  const std::string path = PathOf("veldran.ini");
  c.make(path);
  // In a child with an alarm, so that an open that blocks fails the test
  // instead of hanging it.
  EXPECT_EXIT(
      {
        ::alarm(5);
        const std::string wanted = path +
                                   (*c.linkTo ? std::string(" (a link to ") + c.linkTo + ")" : "") +
                                   ": it is " + c.kind + ", not a file";
        const std::string read = ErrorOf([&] { Read(path); });
        const std::string write = ErrorOf([&] { WriteFileAtomically(path, "new\n"); });
        const bool ok = read == "cannot read " + wanted && write == "cannot write " + wanted;
        if (!ok) {
          std::fprintf(stderr, "read: %s\nwrite: %s\n", read.c_str(), write.c_str());
        }
        std::_Exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(fs::status(path).type(), c.type);
  EXPECT_EQ(Names(), std::set<std::string>{"veldran.ini"});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotAFileTest,
    testing::Values(
        NotAFileCase{"Folder", [](const std::string& p) { fs::create_directory(p); }, "a folder",
                     fs::file_type::directory},
        NotAFileCase{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                     "a named pipe (FIFO)", fs::file_type::fifo},
        // Through a link, so no device needs making: a read would never end.
        NotAFileCase{"LinkToADevice",
                     [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
                     "a character device", fs::file_type::character, "/dev/zero"},
        NotAFileCase{"Socket",
                     [](const std::string& p) {
                       const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                       sockaddr_un address{};
                       address.sun_family = AF_UNIX;
                       ASSERT_LT(p.size(), sizeof address.sun_path);
                       std::strcpy(address.sun_path, p.c_str());
                       ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address),
                                 0);
                       ::close(fd);
                     },
                     "a socket", fs::file_type::socket}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(FileStoreTest, CreatesANewFileUnderTheUmask) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  WriteFileAtomically(PathOf("veldran.ini"), "[Game]\nHighScore=100\n");
  EXPECT_EQ(Read(PathOf("veldran.ini")), "[Game]\nHighScore=100\n");
  EXPECT_EQ(ModeOf(PathOf("veldran.ini")), 0666 & ~mask);
  EXPECT_EQ(Names(), std::set<std::string>{"veldran.ini"});
}

TEST_F(FileStoreTest, ReplacesTheTextAndKeepsThePermissions) {
  Put("veldran.ini", "old text that is longer than the new one\n");
  ASSERT_EQ(::chmod(PathOf("veldran.ini").c_str(), 0640), 0);
  WriteFileAtomically(PathOf("veldran.ini"), "new\n");
  EXPECT_EQ(Read(PathOf("veldran.ini")), "new\n");
  EXPECT_EQ(ModeOf(PathOf("veldran.ini")), 0640u);
  EXPECT_EQ(Names(), std::set<std::string>{"veldran.ini"});
}

TEST_F(FileStoreTest, WritesAnEmptyText) {
  Put("veldran.ini", "old\n");
  WriteFileAtomically(PathOf("veldran.ini"), "");
  EXPECT_EQ(Read(PathOf("veldran.ini")), "");
}

TEST_F(FileStoreTest, ARelativeNameIsWrittenInTheWorkingFolder) {
  const auto previous = fs::current_path();
  fs::current_path(folder_);
  WriteFileAtomically("veldran.ini", "x\n");
  fs::current_path(previous);
  EXPECT_EQ(Read(PathOf("veldran.ini")), "x\n");
}

TEST_F(FileStoreTest, AReadOnlyFileIsRefusedAndKept) {
  Put("veldran.ini", "old\n");
  ASSERT_EQ(::chmod(PathOf("veldran.ini").c_str(), 0444), 0);
  try {
    WriteFileAtomically(PathOf("veldran.ini"), "new\n");
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find(PathOf("veldran.ini")), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(Read(PathOf("veldran.ini")), "old\n");
  EXPECT_EQ(Names(), std::set<std::string>{"veldran.ini"});
}

// The game's folder gone, or a file where its folder should be.
TEST_F(FileStoreTest, AMissingFolderIsReportedByTheFileName) {
  Put("a-file", "not a folder");
  for (const auto& path : {PathOf("no-folder/veldran.ini"), PathOf("a-file/veldran.ini")}) {
    SCOPED_TRACE(path);
    try {
      WriteFileAtomically(path, "new\n");
      ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(Names(), std::set<std::string>{"a-file"});
}

TEST_F(FileStoreTest, AReadOnlyFolderIsRefused) {
  Put("veldran.ini", "old\n");
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  const auto path = PathOf("veldran.ini");
  ExpectAsOrdinaryUser([&] {
    try {
      WriteFileAtomically(path, "new\n");
    } catch (const FileError& error) {
      return std::string(error.what()).find(path) != std::string::npos;
    }
    return false;
  });
  fs::permissions(folder_, fs::perms::owner_all);
  EXPECT_EQ(Read(path), "old\n");
  EXPECT_EQ(Names(), std::set<std::string>{"veldran.ini"});
}

// A write that breaks off half-way (here at a file-size limit, as on a full disk)
// must leave the old text whole and no stray file behind.
TEST_F(FileStoreTest, AWriteThatBreaksOffLeavesTheOldText) {
  Put("veldran.ini", "[Game]\nHighScore=100\n");
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  small.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::optional<std::string> error;
  try {
    WriteFileAtomically(PathOf("veldran.ini"), "[Game]\nHighScore=999999\n");
  } catch (const FileError& e) {
    error = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previous_handler);

  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(PathOf("veldran.ini")), std::string::npos) << *error;
  EXPECT_EQ(Read(PathOf("veldran.ini")), "[Game]\nHighScore=100\n");
  EXPECT_EQ(Names(), std::set<std::string>{"veldran.ini"});
}

// A process killed in the middle of writing (here by the signal of the file-size
// limit) never reaches the rename: the old text stays whole, and the half-written
// temporary file it leaves does not stand in the way of the next write.
TEST_F(FileStoreTest, AKillInTheMiddleOfAWriteLeavesTheOldText) {
  Put("veldran.ini", "[Game]\nHighScore=100\n");
  const auto write_under_a_size_limit = [this] {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::signal(SIGXFSZ, SIG_DFL);
    WriteFileAtomically(PathOf("veldran.ini"), "[Game]\nHighScore=999999\n");
    std::_Exit(0);
  };
  EXPECT_EXIT(write_under_a_size_limit(), testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(Read(PathOf("veldran.ini")), "[Game]\nHighScore=100\n");
  EXPECT_EQ(Names().size(), 2u);  // the dead writer's temporary file

  WriteFileAtomically(PathOf("veldran.ini"), "[Game]\nHighScore=999999\n");
  EXPECT_EQ(Read(PathOf("veldran.ini")), "[Game]\nHighScore=999999\n");

  // The next start clears it away.
  EXPECT_EQ(RemoveLeftoverTemporaryFiles(PathOf("veldran.ini")).size(), 1u);
  EXPECT_EQ(Names(), std::set<std::string>{"veldran.ini"});
}

TEST_F(FileStoreTest, AFileLeftByAnEarlierCrashIsSteppedAround) {
  const std::string stale = "veldran.ini.tmp-" + std::to_string(::getpid()) + "-0";
  Put(stale, "half a text");
  WriteFileAtomically(PathOf("veldran.ini"), "new\n");
  EXPECT_EQ(Read(PathOf("veldran.ini")), "new\n");
  EXPECT_EQ(Read(PathOf(stale)), "half a text");
  EXPECT_EQ(Names(), (std::set<std::string>{"veldran.ini", stale}));
}

// A file system mounted read-only is the cause, not the file's permissions.
TEST_F(FileStoreTest, AReadOnlyFileSystemIsNamedAsTheCause) {
  EXPECT_EXIT(
      {
        // A mount of our own, in a mount namespace of our own; as root only.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") != 0) {
          std::fprintf(stderr, "SKIP: no mount namespace\n");
          std::_Exit(0);
        }
        Put("veldran.ini", "old\n");
        if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
          std::_Exit(2);
        }
        const std::string existing =
            ErrorOf([&] { WriteFileAtomically(PathOf("veldran.ini"), "x"); });
        const std::string created = ErrorOf([&] { WriteFileAtomically(PathOf("new.ini"), "x"); });
        const std::string want = ": Read-only file system";
        const bool ok = existing == "cannot write " + PathOf("veldran.ini") + want &&
                        created == "cannot write " + PathOf("new.ini") + want &&
                        Read(PathOf("veldran.ini")) == "old\n";
        if (!ok) {
          std::fprintf(stderr, "%s\n%s\n", existing.c_str(), created.c_str());
        }
        std::_Exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(FileStoreTest, ALinkStaysALinkAndItsFileIsReplaced) {
  fs::create_directory(PathOf("dotfiles"));
  Put("dotfiles/veldran.ini", "old\n");
  fs::create_symlink("dotfiles/veldran.ini", PathOf("veldran.ini"));
  WriteFileAtomically(PathOf("veldran.ini"), "new\n");
  EXPECT_TRUE(fs::is_symlink(PathOf("veldran.ini")));
  EXPECT_EQ(Read(PathOf("dotfiles/veldran.ini")), "new\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"dotfiles", "veldran.ini"}));
}

// A dangling link is written through, as any program writing to it would: the
// file it names is created and the link stays. A loop is refused by name.
TEST_F(FileStoreTest, ADanglingLinkGetsItsFileAndALoopIsRefused) {
  fs::create_directory(PathOf("dotfiles"));
  fs::create_symlink("dotfiles/veldran.ini", PathOf("veldran.ini"));
  EXPECT_EQ(Read(PathOf("veldran.ini")), std::nullopt);
  WriteFileAtomically(PathOf("veldran.ini"), "new\n");
  EXPECT_TRUE(fs::is_symlink(PathOf("veldran.ini")));
  EXPECT_EQ(Read(PathOf("dotfiles/veldran.ini")), "new\n");

  // Where the link leads is where the write failed.
  fs::create_symlink("missing/veldran.ini", PathOf("astray.ini"));
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(PathOf("astray.ini"), "x"); }),
            "cannot write " + PathOf("astray.ini") + " (a link to " +
                PathOf("missing/veldran.ini") + "): No such file or directory");

  fs::create_symlink("loop-b", PathOf("loop-a"));
  fs::create_symlink("loop-a", PathOf("loop-b"));
  const std::string want = PathOf("loop-a") + ": it is a symbolic link that goes round in a loop";
  EXPECT_EQ(ErrorOf([&] { Read(PathOf("loop-a")); }), "cannot read " + want);
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(PathOf("loop-a"), "x"); }), "cannot write " + want);
  EXPECT_EQ(Names(),
            (std::set<std::string>{"dotfiles", "veldran.ini", "astray.ini", "loop-a", "loop-b"}));
}

// Only names of exactly the writer's pattern, for this file, and only plain
// files: anything else that merely looks alike stays.
TEST_F(FileStoreTest, LeftoverTemporaryFilesAreRemovedAndNothingElse) {
  const std::set<std::string> leftovers = {"veldran.ini.tmp-123-0", "veldran.ini.tmp-7-99"};
  const std::set<std::string> others = {
      "veldran.ini",          "veldran.ini.tmp-123",     "veldran.ini.tmp-123-",
      "veldran.ini.tmp--0",   "veldran.ini.tmp-12a-0",   "veldran.ini.tmp-1-0.bak",
      "xveldran.ini.tmp-1-0", "other.ini.tmp-1-0",       "veldran.ini.tmp-1-0-1",
      "veldran.ini.TMP-1-0",  "veldran.ini.tmp-4-4-dir", "veldran.ini.tmp-5-5"};
  for (const auto& name : leftovers) {
    Put(name, "half a text");
  }
  for (const auto& name : others) {
    Put(name, "keep");
  }
  fs::remove(PathOf("veldran.ini.tmp-5-5"));
  fs::create_symlink("veldran.ini", PathOf("veldran.ini.tmp-5-5"));  // a link is no leftover
  fs::remove(PathOf("veldran.ini.tmp-4-4-dir"));
  fs::create_directory(PathOf("veldran.ini.tmp-4-4"));  // nor is a folder
  std::set<std::string> kept = others;
  kept.erase("veldran.ini.tmp-4-4-dir");
  kept.insert("veldran.ini.tmp-4-4");

  const auto removed = RemoveLeftoverTemporaryFiles(PathOf("veldran.ini"));
  EXPECT_EQ(
      std::set<std::string>(removed.begin(), removed.end()),
      (std::set<std::string>{PathOf("veldran.ini.tmp-123-0"), PathOf("veldran.ini.tmp-7-99")}));
  EXPECT_EQ(Names(), kept);
  EXPECT_EQ(Read(PathOf("veldran.ini")), "keep");
}

// Behind a link the writer works in the folder of the file linked to, and so
// does the clearing; another user's file of the same pattern is theirs.
TEST_F(FileStoreTest, LeftoversAreLookedForWhereTheWriterPutsThem) {
  fs::create_directory(PathOf("dotfiles"));
  Put("dotfiles/game.ini", "old\n");
  Put("dotfiles/game.ini.tmp-1-0", "half");
  Put("dotfiles/game.ini.tmp-2-0", "someone else's");
  fs::create_symlink("dotfiles/game.ini", PathOf("veldran.ini"));
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(::chown(PathOf("dotfiles/game.ini.tmp-2-0").c_str(), 65534, 65534), 0);
  }
  const auto removed = RemoveLeftoverTemporaryFiles(PathOf("veldran.ini"));
  EXPECT_EQ(removed.size(), asRoot ? 1u : 2u);
  EXPECT_FALSE(fs::exists(PathOf("dotfiles/game.ini.tmp-1-0")));
  EXPECT_EQ(fs::exists(PathOf("dotfiles/game.ini.tmp-2-0")), asRoot);
  EXPECT_EQ(Read(PathOf("veldran.ini")), "old\n");
}

}  // namespace
}  // namespace veldran::test
