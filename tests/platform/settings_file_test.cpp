// The real platform's settings file: where it goes in the installed layout,
// made on the first write, and how much of it the game will read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "sdl_platform.h"

namespace veldran {
namespace {

namespace fs = std::filesystem;

class InstalledSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("veldran_settings_file_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    oldMask_ = ::umask(022);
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
    ::umask(oldMask_);
    fs::remove_all(dir_);
  }

  static fs::perms Mode(const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::mask;
  }

  fs::path dir_;

 private:
  mode_t oldMask_ = 0;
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

}  // namespace
}  // namespace veldran
