// Where the files are in the portable and the installed layouts, and the
// settings folder made on the first write.
#include "file_locations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "file_error.h"
#include "scratch_folder.h"

namespace veldran {
namespace {

namespace fs = std::filesystem;

// Checks where LocateFiles puts the game's files and how CreatePrivateFolders makes the folders
// for them. LocateFiles gets its facts as plain strings and asks a predicate whether a file
// exists, so its cases need no disk. A tile sheet beside the executable makes the layout portable;
// otherwise the data folder relative to the program is tried before the configured one.
// CreatePrivateFolders works on a real scratch folder, which PrivateFoldersTest sets up anew for
// each test along with a fixed umask.
TEST(LocateFilesTest, PortableBesideTheExecutableElseInstalled) {
  const struct {
    const char* what;
    // Filled by position, so the order of the strings matters. xdgDataHome is not among them and
    // stays empty, which is why the installed rows expect replays under ~/.local/share.
    LocationFacts facts;
    // The files that exist in this case, as full paths. They are matched letter by letter, so
    // LocateFiles has to resolve ".." before it asks: "/home/ann/.local/bin" with
    // "../share/veldran" must become "/home/ann/.local/share/veldran".
    std::set<std::string> files;
    // An empty path means there is no place for that file. homeFolder is empty in the portable
    // layout and when the home is not an absolute path; otherwise it is the home as given, so
    // "/home/ann/" keeps its slash although the paths built from it have no doubled one.
    FileLocations expected;
  } cases[] = {
      {"build folder: both beside the executable, whatever XDG says",
       {"/home/ann/veldran/build/app/", "../share/veldran", "/usr/local/share/veldran",
        "/home/ann/cfg", "/home/ann", "block.bmp", "veldran.ini"},
       {"/home/ann/veldran/build/app/block.bmp", "/usr/local/share/veldran/block.bmp"},
       {FileLayout::Portable, "/home/ann/veldran/build/app/block.bmp",
        "/home/ann/veldran/build/app/veldran.ini", "/home/ann/veldran/build/app/replays", ""}},
      {"installed: data folder relative to bin, settings in XDG_CONFIG_HOME",
       {"/home/ann/.local/bin", "../share/veldran", "/usr/local/share/veldran", "/home/ann/cfg",
        "/home/ann", "block.bmp", "veldran.ini"},
       {"/home/ann/.local/share/veldran/block.bmp", "/usr/local/share/veldran/block.bmp"},
       {FileLayout::Installed, "/home/ann/.local/share/veldran/block.bmp",
        "/home/ann/cfg/veldran/veldran.ini", "/home/ann/.local/share/veldran/replays",
        "/home/ann"}},
      {"a bin folder other than bin/, as Debian's games/",
       {"/usr/games/", "../share/games/veldran", "/usr/share/games/veldran", "", "/home/ann",
        "block.bmp", "veldran.ini"},
       {"/usr/share/games/veldran/block.bmp"},
       {FileLayout::Installed, "/usr/share/games/veldran/block.bmp",
        "/home/ann/.config/veldran/veldran.ini", "/home/ann/.local/share/veldran/replays",
        "/home/ann"}},
      {"the configured data folder when the relative one has none",
       {"/opt/elsewhere/bin/", "../share/veldran", "/usr/local/share/veldran", "", "/home/ann",
        "block.bmp", "veldran.ini"},
       {"/usr/local/share/veldran/block.bmp"},
       {FileLayout::Installed, "/usr/local/share/veldran/block.bmp",
        "/home/ann/.config/veldran/veldran.ini", "/home/ann/.local/share/veldran/replays",
        "/home/ann"}},
      {"no tile sheet anywhere: the relative one is named (and reported missing)",
       {"/opt/x/bin/", "../share/veldran", "/usr/local/share/veldran", "", "/home/ann", "block.bmp",
        "veldran.ini"},
       {},
       {FileLayout::Installed, "/opt/x/share/veldran/block.bmp",
        "/home/ann/.config/veldran/veldran.ini", "/home/ann/.local/share/veldran/replays",
        "/home/ann"}},
      {"XDG_CONFIG_HOME relative: ignored",
       {"/usr/bin/", "../share/veldran", "/usr/share/veldran", "my-config", "/home/ann/",
        "block.bmp", "veldran.ini"},
       {"/usr/share/veldran/block.bmp"},
       {FileLayout::Installed, "/usr/share/veldran/block.bmp",
        "/home/ann/.config/veldran/veldran.ini", "/home/ann/.local/share/veldran/replays",
        "/home/ann/"}},
      {"XDG_CONFIG_HOME with a trailing slash",
       {"/usr/bin/", "../share/veldran", "/usr/share/veldran", "/srv/cfg/", "/home/ann",
        "block.bmp", "veldran.ini"},
       {"/usr/share/veldran/block.bmp"},
       {FileLayout::Installed, "/usr/share/veldran/block.bmp", "/srv/cfg/veldran/veldran.ini",
        "/home/ann/.local/share/veldran/replays", "/home/ann"}},
      {"XDG_CONFIG_HOME without a home",
       {"/usr/bin/", "../share/veldran", "/usr/share/veldran", "/srv/cfg", "", "block.bmp",
        "veldran.ini"},
       {"/usr/share/veldran/block.bmp"},
       {FileLayout::Installed, "/usr/share/veldran/block.bmp", "/srv/cfg/veldran/veldran.ini", "",
        ""}},
      {"neither an absolute XDG_CONFIG_HOME nor a home: no settings file",
       {"/usr/bin/", "../share/veldran", "/usr/share/veldran", "", "relative/home", "block.bmp",
        "veldran.ini"},
       {"/usr/share/veldran/block.bmp"},
       {FileLayout::Installed, "/usr/share/veldran/block.bmp", "", "", ""}},
  };
  for (const auto& c : cases) {
    const FileLocations found =
        LocateFiles(c.facts, [&](const std::string& path) { return c.files.count(path) > 0; });
    EXPECT_EQ(found.layout, c.expected.layout) << c.what;
    EXPECT_EQ(found.tileSheet, c.expected.tileSheet) << c.what;
    EXPECT_EQ(found.settingsFile, c.expected.settingsFile) << c.what;
    EXPECT_EQ(found.replayFolder, c.expected.replayFolder) << c.what;
    EXPECT_EQ(found.homeFolder, c.expected.homeFolder) << c.what;
  }
}

// Replays are data, not settings: XDG_DATA_HOME when it is absolute, else
// ~/.local/share; a portable copy keeps them beside itself whatever XDG says.
TEST(LocateFilesTest, ReplaysGoWhereTheUsersDataGoes) {
  const struct {
    const char* what;
    std::string programDir;
    std::string xdgDataHome;
    std::string home;
    bool portable;
    // Empty when neither an absolute XDG_DATA_HOME nor a home is known; a path relative to the
    // current folder would be wrong here.
    std::string expected;
  } cases[] = {
      {"XDG_DATA_HOME", "/usr/games/", "/srv/data", "/home/ann", false,
       "/srv/data/veldran/replays"},
      {"XDG_DATA_HOME relative: ignored", "/usr/games/", "data", "/home/ann", false,
       "/home/ann/.local/share/veldran/replays"},
      {"neither: no place", "/usr/games/", "", "", false, ""},
      {"portable, whatever XDG says", "/opt/veldran/", "/srv/data", "/home/ann", true,
       "/opt/veldran/replays"},
  };
  for (const auto& c : cases) {
    LocationFacts facts;
    facts.programDir = c.programDir;
    facts.binToData = "../share/veldran";
    facts.xdgDataHome = c.xdgDataHome;
    facts.home = c.home;
    facts.tileSheetName = "block.bmp";
    facts.settingsName = "veldran.ini";
    const bool portable = c.portable;
    // One answer for each path is enough: yes finds the tile sheet beside the executable and gives
    // the portable layout, no finds it nowhere and gives the installed one. The replay folder thus
    // does not depend on a tile sheet being found.
    const FileLocations found =
        LocateFiles(facts, [portable](const std::string&) { return portable; });
    EXPECT_EQ(found.replayFolder, c.expected) << c.what;
  }
}

class PrivateFoldersTest : public ::testing::Test {
 protected:
  static fs::perms Mode(const fs::path& path) { return test::PermissionsOf(path); }

  test::ScratchFolder scratch_{"locations"};
  // Initialized from scratch_, so it has to be declared after it.
  const fs::path dir_ = scratch_.Dir();

 private:
  // With 022 a folder made with the usual 0777 would end up as 0755. The tests that expect
  // owner_all therefore prove that CreatePrivateFolders asks for 0700 itself and does not owe it
  // to a strict umask of the person running them. Declared last, it takes effect after the scratch
  // folder is made and ends before that is removed.
  test::ScopedUmask umask_{022};
};

TEST_F(PrivateFoldersTest, CreatesEveryMissingFolderForTheUserAlone) {
  // Sets 0755 by hand, so that the check further down starts from a known mode that differs from
  // the 0700 of new folders.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const fs::path target = dir_ / ".config" / "veldran";
  // Given with a trailing slash here and without one in the second call; both forms must lead to
  // the same folder.
  CreatePrivateFolders(target.string() + "/");
  EXPECT_EQ(Mode(dir_ / ".config"), fs::perms::owner_all);
  EXPECT_EQ(Mode(target), fs::perms::owner_all);
  EXPECT_EQ(Mode(dir_), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec)
      << "an existing folder was changed";

  // Again: nothing to do, and no complaint.
  fs::permissions(target, fs::perms::owner_all | fs::perms::group_read);
  CreatePrivateFolders(target.string());
  // The mode was set to 0740 before the second call. That it is still so shows that a folder
  // already there is not put back to 0700, even when it is the target itself.
  EXPECT_EQ(Mode(target), fs::perms::owner_all | fs::perms::group_read);
}

TEST_F(PrivateFoldersTest, AFileInTheWayIsReportedByName) {
  // The unnamed stream closes at the end of the statement, so the file is on disk before
  // CreatePrivateFolders runs into it.
  std::ofstream(dir_ / ".config") << "not a folder";
  const std::string target = (dir_ / ".config" / "veldran").string();
  try {
    CreatePrivateFolders(target);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find((dir_ / ".config").string()), std::string::npos)
        << e.what();
  }
}

// A mistyped HOME: the settings are not kept, and no home is conjured up for
// them; the message names the home that is not there.
TEST_F(PrivateFoldersTest, NeverMakesAMissingHome) {
  // The table holds paths only; of the three homes just "plain" gets created, as a file, before
  // the loop. "gone" is missing along with the home below it, which tests that no parent of a home
  // is made either.
  const struct {
    const char* what;
    fs::path home;
    const char* reason;
  } cases[] = {
      {"no such folder", dir_ / "nobody", "does not exist"},
      {"below a folder that is not there either", dir_ / "gone" / "ann", "does not exist"},
      {"a file", dir_ / "plain", "is not a folder"},
  };
  std::ofstream(dir_ / "plain") << "not a folder";
  for (const auto& c : cases) {
    const fs::path target = c.home / ".config" / "veldran";
    try {
      // The second argument names the home that must exist already. Without it, as in the tests
      // above, missing folders are made all the way down.
      CreatePrivateFolders(target.string(), c.home.string());
      // Does not leave the test, unlike FAIL, so the remaining homes are still tried and the
      // checks on stray folders still run.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const FileError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("home folder " + c.home.string() + " " + c.reason), std::string::npos)
          << c.what << ": " << message;
    }
    // For the home that is a file the path runs through something that is no folder; fs::exists
    // reports that as not there instead of throwing.
    EXPECT_FALSE(fs::exists(target)) << c.what;
  }
  EXPECT_FALSE(fs::exists(dir_ / "nobody"));
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

// An absolute XDG_CONFIG_HOME elsewhere is made as the XDG rules ask, home or
// no home.
TEST_F(PrivateFoldersTest, MakesFoldersOutsideAMissingHome) {
  // Lies beside the missing home, not below it, so the home check must not stop it. Three folders,
  // srv, cfg and veldran, have to be made in one call.
  const fs::path target = dir_ / "srv" / "cfg" / "veldran";
  CreatePrivateFolders(target.string(), (dir_ / "nobody").string());
  EXPECT_EQ(Mode(target), fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(dir_ / "nobody"));
}

TEST_F(PrivateFoldersTest, MakesTheConfigFoldersInAHomeThatIsThere) {
  const fs::path home = dir_ / "ann";
  // Made by the test itself, as CreatePrivateFolders would refuse a home that is missing. The two
  // folders below it are new and must come out as 0700.
  fs::create_directory(home);
  CreatePrivateFolders((home / ".config" / "veldran").string(), home.string());
  EXPECT_EQ(Mode(home / ".config"), fs::perms::owner_all);
  EXPECT_EQ(Mode(home / ".config" / "veldran"), fs::perms::owner_all);
}

}  // namespace
}  // namespace veldran
