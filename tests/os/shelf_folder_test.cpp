// The shelf on disk: the new file written whole, only plain files of ours let
// go, whatever else stands in the folder under the same names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_error.h"
#include "scratch_folder.h"
#include "shelf_folder.h"

namespace veldran::test {
namespace {

namespace fs = std::filesystem;

// One entry stands for each reason to keep or remove something, and the sorted listing is compared
// whole, so a wrong removal fails the test as surely as a leftover.
TEST(ShelfFolderTest, LetsGoOfPlainFilesOfOursAndNothingElse) {
  ScratchFolder scratch("shelf");
  const std::string folder = scratch.Path("shelf");
  fs::create_directory(folder);
  const fs::perms before = PermissionsOf(folder);
  const auto put = [&](const std::string& name) { std::ofstream(folder + "/" + name) << "x"; };
  put("old.r");
  put("kept.r");
  fs::create_directory(folder + "/folder.r");
  fs::create_symlink(folder + "/kept.r", folder + "/link.r");
  put("old.r.tmp-12-0");      // an unfinished write of ours
  put("notes.txt.tmp-12-0");  // someone else's, named alike
  put("old.r.tmp-x");         // not how the game names them

  // The first rule is handed names that already include the added file and answers with those to
  // let go. Of its four, only old.r goes: folder.r is a directory, link.r a symlink, and gone.r
  // does not exist, which must not fail the call. The second rule tells our names: old.r.tmp-12-0
  // goes because old.r ends in .r, while notes.txt does not.
  const ShelfRules rules{[](const std::vector<std::string>& names, const std::string& added) {
                           EXPECT_EQ(added, "new.r");
                           EXPECT_NE(std::find(names.begin(), names.end(), added), names.end());
                           return std::vector<std::string>{"old.r", "folder.r", "link.r", "gone.r"};
                         },
                         [](std::string_view name) { return name.ends_with(".r"); }};
  PutOnShelf(folder, {}, "new.r", "replay", rules);

  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) {
    left.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"folder.r", "kept.r", "link.r", "new.r",
                                            "notes.txt.tmp-12-0", "old.r.tmp-x"}));
  std::ifstream in(folder + "/new.r");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "replay");
  EXPECT_EQ(PermissionsOf(folder), before) << "a folder that is there stays as it is";
}

TEST(ShelfFolderTest, MakesAPrivateFolderAndNamesWhatCannotBeWritten) {
  ScratchFolder scratch("shelf");
  // Neither a nor b exists yet, so both levels have to be made, each with access for the owner
  // alone.
  const std::string folder = scratch.Path("a/b");
  const ShelfRules keepAll{[](const std::vector<std::string>&, const std::string&) {
                             return std::vector<std::string>{};
                           },
                           [](std::string_view) { return true; }};
  PutOnShelf(folder, {}, "one.r", "1", keepAll);
  // The mask drops the set-id and sticky bits, leaving rwx for owner, group and others to compare.
  EXPECT_EQ(PermissionsOf(folder) & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(PermissionsOf(scratch.Path("a")) & fs::perms::all, fs::perms::owner_all);

  const std::string blocked = scratch.MakeFolder("blocked");
  // A directory under the target's name makes the write fail whatever rights the user running the
  // tests has.
  fs::create_directory(blocked + "/one.r");
  try {
    PutOnShelf(blocked, {}, "one.r", "1", keepAll);
    ADD_FAILURE() << "a folder where the file should be was written over";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(blocked + "/one.r"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace veldran::test
