// The settings file on disk: whole reads, crash-safe replacement, and every
// way a real file or folder can refuse.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "file_store.h"

namespace veldran::test {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own, so a test can compare the full list of names and
// notice a stray temporary file.
class FileStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "file_store_XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs the string's own writable
    // buffer.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // A test that stops while the folder is read-only would otherwise leave files that an ordinary
    // user cannot remove.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  void Put(const std::string& name, const std::string& contents) const {
    // The stream is a temporary that closes at the end of the statement, so the bytes can be read
    // by the next call. Binary mode keeps them unchanged.
    std::ofstream(PathOf(name), std::ios::binary) << contents;
  }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    // Looks only at the folder itself, not into subfolders. The set puts the names in a fixed
    // order, which the directory does not promise.
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  static mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    // Drops the file-type bits and keeps the permissions with the set-user, set-group and sticky
    // bits.
    return status.st_mode & 07777;
  }

  // Root may write into any folder, while the game runs as an ordinary user: as
  // root, the check runs in a child process that has handed the folder to
  // "nobody" and become that user.
  template <typename Check>
  void ExpectAsOrdinaryUser(Check check) const {
    // The statement runs in a child process, so the lost rights do not affect later tests.
    // Failures recorded by gtest macros there would not reach the parent, so the check must return
    // a bool: exit code 0 means it held, 1 that it did not, 2 that the change of user failed.
    EXPECT_EXIT(
        {
          if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            bool ok = ::chown(folder_.c_str(), kNobody, kNobody) == 0;
            for (const auto& entry : fs::directory_iterator(folder_)) {
              ok = ok && ::lchown(entry.path().c_str(), kNobody, kNobody) == 0;
            }
            // The order matters: once setuid has given up root, the process may no longer change
            // its groups.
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
  // A missing file, a missing folder and a plain file in the folder's place all mean that there
  // are no settings yet, so they give an empty optional and no error.
  EXPECT_EQ(ReadWholeFile(PathOf("veldran.ini")), std::nullopt);
  EXPECT_EQ(ReadWholeFile(PathOf("no-folder/veldran.ini")), std::nullopt);
  EXPECT_EQ(ReadWholeFile(PathOf("a-file/veldran.ini")), std::nullopt);
}

TEST_F(FileStoreTest, ReadsEveryByte) {
  // The length is given because the text holds a zero byte; without it the string would end after
  // the first eight of its twelve bytes.
  const std::string bytes("[Game]\r\n\0\xFF\x82\xA0", 12);
  Put("veldran.ini", bytes);
  EXPECT_EQ(ReadWholeFile(PathOf("veldran.ini")), bytes);
  Put("empty.ini", "");
  // An empty file is a value, the empty string, and must stay distinct from a missing one.
  EXPECT_EQ(ReadWholeFile(PathOf("empty.ini")), "");
}

TEST_F(FileStoreTest, AFolderCannotBeReadOrWritten) {
  fs::create_directory(PathOf("veldran.ini"));
  // Something exists under that name but cannot be read, so this throws where a missing file would
  // give nullopt.
  EXPECT_THROW(ReadWholeFile(PathOf("veldran.ini")), FileError);
  EXPECT_THROW(WriteFileAtomically(PathOf("veldran.ini"), "x"), FileError);
  EXPECT_EQ(Names(), std::set<std::string>{"veldran.ini"});
}

TEST_F(FileStoreTest, CreatesANewFileUnderTheUmask) {
  // umask can only be read by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  WriteFileAtomically(PathOf("veldran.ini"), "[Game]\nHighScore=100\n");
  EXPECT_EQ(ReadWholeFile(PathOf("veldran.ini")), "[Game]\nHighScore=100\n");
  // With a mask of 022 this is 0644, as for any newly created file; the usual 0600 of a private
  // temporary file would fail here.
  EXPECT_EQ(ModeOf(PathOf("veldran.ini")), 0666 & ~mask);
  EXPECT_EQ(Names(), std::set<std::string>{"veldran.ini"});
}

TEST_F(FileStoreTest, ReplacesTheTextAndKeepsThePermissions) {
  // The old text is the longer one, so a write that failed to shorten the file would leave a
  // visible tail.
  Put("veldran.ini", "old text that is longer than the new one\n");
  ASSERT_EQ(::chmod(PathOf("veldran.ini").c_str(), 0640), 0);
  WriteFileAtomically(PathOf("veldran.ini"), "new\n");
  EXPECT_EQ(ReadWholeFile(PathOf("veldran.ini")), "new\n");
  EXPECT_EQ(ModeOf(PathOf("veldran.ini")), 0640u);
  EXPECT_EQ(Names(), std::set<std::string>{"veldran.ini"});
}

TEST_F(FileStoreTest, WritesAnEmptyText) {
  Put("veldran.ini", "old\n");
  WriteFileAtomically(PathOf("veldran.ini"), "");
  EXPECT_EQ(ReadWholeFile(PathOf("veldran.ini")), "");
}

TEST_F(FileStoreTest, ARelativeNameIsWrittenInTheWorkingFolder) {
  const auto previous = fs::current_path();
  fs::current_path(folder_);
  WriteFileAtomically("veldran.ini", "x\n");
  // The working folder belongs to the whole process, so it is put back before TearDown deletes the
  // folder.
  fs::current_path(previous);
  EXPECT_EQ(ReadWholeFile(PathOf("veldran.ini")), "x\n");
}

TEST_F(FileStoreTest, AReadOnlyFileIsRefusedAndKept) {
  Put("veldran.ini", "old\n");
  // Renaming over a file needs write permission on its folder, not on the file, so replacing would
  // succeed despite mode 0444. The refusal has to come from an explicit look at the target.
  ASSERT_EQ(::chmod(PathOf("veldran.ini").c_str(), 0444), 0);
  try {
    WriteFileAtomically(PathOf("veldran.ini"), "new\n");
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find(PathOf("veldran.ini")), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(ReadWholeFile(PathOf("veldran.ini")), "old\n");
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
      // The message must name the file the caller asked for, not a temporary one. The same two
      // paths that read as nothing are errors when written.
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(Names(), std::set<std::string>{"a-file"});
}

TEST_F(FileStoreTest, AReadOnlyFolderIsRefused) {
  Put("veldran.ini", "old\n");
  // The folder can still be listed and entered, but no file can be created, renamed or removed in
  // it.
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
  EXPECT_EQ(ReadWholeFile(path), "old\n");
  EXPECT_EQ(Names(), std::set<std::string>{"veldran.ini"});
}

// A write that breaks off half-way (here at a file-size limit, as on a full disk)
// must leave the old text whole and no stray file behind.
TEST_F(FileStoreTest, AWriteThatBreaksOffLeavesTheOldText) {
  Put("veldran.ini", "[Game]\nHighScore=100\n");
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  // By default the signal kills the process at the limit. Ignored, it lets the write fail with an
  // error instead, which is the path tested here.
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  small.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The message is kept and checked after the limit is lifted, because the limit holds for every
  // file this process writes, a test report included.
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
  EXPECT_EQ(ReadWholeFile(PathOf("veldran.ini")), "[Game]\nHighScore=100\n");
  EXPECT_EQ(Names(), std::set<std::string>{"veldran.ini"});
}

// A process killed in the middle of writing (here by the signal of the file-size
// limit) never reaches the rename: the old text stays whole, and the half-written
// temporary file it leaves does not stand in the way of the next write.
TEST_F(FileStoreTest, AKillInTheMiddleOfAWriteLeavesTheOldText) {
  Put("veldran.ini", "[Game]\nHighScore=100\n");
  // Runs only in the child process of EXPECT_EXIT, so neither the limits nor the signal handler
  // need putting back.
  const auto write_under_a_size_limit = [this] {
    // The signal's default action also writes a core dump, which is not wanted here.
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::signal(SIGXFSZ, SIG_DFL);
    WriteFileAtomically(PathOf("veldran.ini"), "[Game]\nHighScore=999999\n");
    // Reached only if the write gets through despite the limit; the normal exit then fails the
    // check for a death by signal.
    std::_Exit(0);
  };
  EXPECT_EXIT(write_under_a_size_limit(), testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(ReadWholeFile(PathOf("veldran.ini")), "[Game]\nHighScore=100\n");
  EXPECT_EQ(Names().size(), 2u);  // the dead writer's temporary file

  WriteFileAtomically(PathOf("veldran.ini"), "[Game]\nHighScore=999999\n");
  EXPECT_EQ(ReadWholeFile(PathOf("veldran.ini")), "[Game]\nHighScore=999999\n");
}

TEST_F(FileStoreTest, AFileLeftByAnEarlierCrashIsSteppedAround) {
  // The name carries this process's own id, as after a crash whose process id has come round
  // again. It has to match the scheme of WriteFileAtomically, or there is no clash to step around.
  const std::string stale = "veldran.ini.tmp-" + std::to_string(::getpid()) + "-0";
  Put(stale, "half a text");
  WriteFileAtomically(PathOf("veldran.ini"), "new\n");
  EXPECT_EQ(ReadWholeFile(PathOf("veldran.ini")), "new\n");
  // The leftover file is neither overwritten nor deleted; the write takes another name.
  EXPECT_EQ(ReadWholeFile(PathOf(stale)), "half a text");
  EXPECT_EQ(Names(), (std::set<std::string>{"veldran.ini", stale}));
}

TEST_F(FileStoreTest, ALinkStaysALinkAndItsFileIsReplaced) {
  fs::create_directory(PathOf("dotfiles"));
  Put("dotfiles/veldran.ini", "old\n");
  // The link's target is relative, so it is resolved from the folder that holds the link, not from
  // the working folder.
  fs::create_symlink("dotfiles/veldran.ini", PathOf("veldran.ini"));
  WriteFileAtomically(PathOf("veldran.ini"), "new\n");
  // A rename onto the link's own path would replace the link with a plain file and leave the old
  // text in dotfiles, so the link must be followed before the rename.
  EXPECT_TRUE(fs::is_symlink(PathOf("veldran.ini")));
  EXPECT_EQ(ReadWholeFile(PathOf("dotfiles/veldran.ini")), "new\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"dotfiles", "veldran.ini"}));
}

}  // namespace
}  // namespace veldran::test
