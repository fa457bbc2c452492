// The real platform's settings file: where it goes in the installed layout,
// made on the first write, and how much of it the game will read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "scratch_folder.h"
#include "sdl_platform.h"

namespace veldran {
namespace {

namespace fs = std::filesystem;

class InstalledSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
      oldConfig_ = old;
    }
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  }
  void TearDown() override {
    if (oldConfig_) {
      ::setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }

  static fs::perms Mode(const fs::path& path) { return test::PermissionsOf(path); }

  test::ScratchFolder scratch_{"settings_file"};
  const fs::path dir_ = scratch_.Dir();

 private:
  test::ScopedUmask umask_{022};
  std::optional<std::string> oldConfig_;
};

// The test binary's folder holds no tile sheet, so the real platform takes the
// installed layout there: its settings go to the config folder, made only when
// first written, and nothing lands beside the executable.
TEST_F(InstalledSettingsTest, FolderMadeOnFirstWriteWithMode0700) {
  SdlPlatform platform;
  const fs::path programDir = platform.ProgramDir();
  ASSERT_FALSE(fs::exists(programDir / "block.bmp")) << "the test needs the installed layout";
  const fs::path expected = dir_ / "config" / "veldran" / "veldran.ini";
  ASSERT_EQ(platform.SettingsPath(), expected.string());

  EXPECT_EQ(platform.ReadSettingsText(), std::nullopt);
  EXPECT_FALSE(fs::exists(dir_ / "config")) << "reading made a folder";

  platform.WriteSettingsText("[Game]\nHighScore=7\n");
  EXPECT_EQ(Mode(dir_ / "config"), fs::perms::owner_all);
  EXPECT_EQ(Mode(expected.parent_path()), fs::perms::owner_all);
  EXPECT_EQ(platform.ReadSettingsText(), "[Game]\nHighScore=7\n");
  EXPECT_FALSE(fs::exists(programDir / "veldran.ini"));
}

// A settings file is about a hundred bytes. One blown up to a gigabyte (here
// sparse, so the test costs no disk) is refused by its size before a byte of
// it is read, with the file, the size and the bound named.
TEST_F(InstalledSettingsTest, AHugeFileIsRefusedByItsSize) {
  SdlPlatform platform;
  const fs::path path = platform.SettingsPath();
  fs::create_directories(path.parent_path());
  { std::ofstream(path) << "[Game]\nHighScore=7\n"; }
  fs::resize_file(path, std::uintmax_t{1} << 30);
  try {
    platform.ReadSettingsText();
    FAIL() << "a gigabyte was read";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot read " + path.string() + ": it is 1073741824 bytes long, more than the " +
                  std::to_string(kSettingsFileLimit) + " bytes the game reads of it at most");
  }
  EXPECT_EQ(fs::file_size(path), std::uintmax_t{1} << 30);
}

}  // namespace
}  // namespace veldran
