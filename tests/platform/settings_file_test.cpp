// The real platform's settings file: where it goes in the installed layout,
// made on the first write, and how much of it the game will read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "replay_shelf.h"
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

// Replays go to the user's data folder, made 0700, each written whole; the
// shelf keeps its bound and lets nothing else go; a folder that cannot be
// made is said once, however many games are kept meanwhile.
TEST_F(InstalledSettingsTest, ReplaysAreKeptInTheDataFolderAndTheShelfKeepsItsBound) {
  ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  SdlPlatform platform;
  const fs::path folder = dir_ / "data" / "veldran" / "replays";
  Replay replay;
  replay.gameVersion = "0.14";
  replay.result = {true, 5, 3, 100};
  platform.KeepReplay(replay);
  ASSERT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Mode(folder), fs::perms::owner_all);
  const std::vector<fs::path> kept{fs::directory_iterator(folder), fs::directory_iterator()};
  ASSERT_EQ(kept.size(), 1u);
  std::ifstream in(kept.front(), std::ios::binary);
  EXPECT_EQ(DecodeReplay(std::string{std::istreambuf_iterator<char>(in), {}}), replay);

  // A full shelf: 120 older games of no note, a foreign file and a leftover
  // of a write cut short.
  for (int i = 0; i < 120; ++i) {
    Replay old = replay;
    old.result.score = 1;
    std::ofstream(folder / ReplayFileName(1000LL * i, old)) << "old";
  }
  std::ofstream(folder / "notes.txt") << "mine";
  const std::string leftover = ReplayFileName(5000, replay) + ".tmp-99-0";
  std::ofstream(folder / leftover) << "half";
  platform.KeepReplay(replay);
  std::size_t ours = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    ours += ParseReplayFileName(entry.path().filename().string()) ? 1 : 0;
  }
  EXPECT_EQ(ours, kRecentReplaysKept + kBestReplaysKept) << "the 100 most recent and the ten best";
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  EXPECT_FALSE(fs::exists(folder / leftover));

  ::setenv("XDG_DATA_HOME", (dir_ / "in-the-way").c_str(), 1);
  std::ofstream(dir_ / "in-the-way") << "a file where the folder should be";
  SdlPlatform blocked;
  testing::internal::CaptureStderr();
  blocked.KeepReplay(replay);
  blocked.KeepReplay(replay);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("replays cannot be kept"), std::string::npos) << said;
  EXPECT_EQ(said.find("replays cannot be kept"), said.rfind("replays cannot be kept")) << said;
  ::unsetenv("XDG_DATA_HOME");
}

// A mistyped HOME: neither the settings nor a replay makes it; each says that
// the home folder is not there.
TEST_F(InstalledSettingsTest, AMissingHomeIsNeverMade) {
  const fs::path home = dir_ / "no-such-home";
  const std::optional<std::string> oldHome =
      std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_DATA_HOME");
  SdlPlatform platform;
  ASSERT_EQ(platform.SettingsPath(), (home / ".config" / "veldran" / "veldran.ini").string());
  try {
    platform.WriteSettingsText("[Game]\nHighScore=7\n");
    ADD_FAILURE() << "the settings were written";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("the home folder " + home.string() + " does not exist"),
              std::string::npos)
        << e.what();
  }
  testing::internal::CaptureStderr();
  Replay replay;
  replay.gameVersion = "0.14";
  platform.KeepReplay(replay);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the home folder " + home.string() + " does not exist"), std::string::npos)
      << said;
  EXPECT_FALSE(fs::exists(home));
  if (oldHome) {
    ::setenv("HOME", oldHome->c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

}  // namespace
}  // namespace veldran
