// The portable and installed layouts: where the tile sheet and settings are.
#include "file_locations.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "file_error.h"
#include "file_kind.h"

namespace veldran {
namespace {

namespace fs = std::filesystem;

// Works out where the tile sheet, settings and replays belong, and makes private folders on disk.
// ReadUserFacts gathers what the environment says, LocateFiles turns such facts into paths by text
// alone, asking only its isFile callback what exists, and CreatePrivateFolders is the one step
// here that changes the disk.
constexpr const char* kConfigFolderName = "veldran";
constexpr const char* kReplayFolderName = "replays";

// An empty `relative` drops out, and ".." is resolved by text without following links: "/opt/bin",
// "../share" and "a.png" give "/opt/share/a.png".
std::string Join(const std::string& dir, const std::string& relative, const std::string& name) {
  return (fs::path(dir) / relative / name).lexically_normal().string();
}

bool IsAbsolute(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

// Whether `dir` is `home` or a folder below it, by their names alone.
bool IsWithin(const std::string& dir, const std::string& home) {
  // Whole components are compared, not characters. Against home "/home/ann", "/home/ann/.config"
  // gives ".config" and home itself gives ".", both within, while "/home/anna" gives "../anna" and
  // is outside. A relative `dir` against an absolute home gives an empty path, which counts as
  // outside.
  const fs::path relative =
      fs::path(dir).lexically_normal().lexically_relative(fs::path(home + "/").lexically_normal());
  return !relative.empty() && *relative.begin() != "..";
}

// Why no folder can be made in `home`; empty when one can.
std::string WhatIsWrongWithHome(const std::string& home) {
  struct stat info {};
  if (::stat(home.c_str(), &info) != 0) {
    const int error = errno;
    return error == ENOENT ? "does not exist"
                           : "cannot be reached (" + DescribeFileError(error) + ")";
  }
  return S_ISDIR(info.st_mode) ? std::string() : "is not a folder";
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty come out the same, so an empty HOME also falls back to the password database.
  return value == nullptr ? std::string() : std::string(value);
}

// $HOME, or the password database when it is unset.
std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty()) {
    return home;
  }
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when the system names no limit, hence the fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 with `found` null when the user has no entry, so both are checked. pw_dir
  // points into `buffer` and must be copied before that goes away.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr) {
    home = found->pw_dir;
  }
  return home;
}

}  // namespace

void ReadUserFacts(LocationFacts& facts) {
  facts.xdgConfigHome = Environment("XDG_CONFIG_HOME");
  facts.xdgDataHome = Environment("XDG_DATA_HOME");
  facts.home = HomeFolder();
}

bool AnythingNamed(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

FileLocations LocateFiles(const LocationFacts& facts,
                          const std::function<bool(const std::string&)>& isFile) {
  const std::string beside = Join(facts.programDir, "", facts.tileSheetName);
  if (isFile(beside)) {
    return {FileLayout::Portable,
            beside,
            Join(facts.programDir, "", facts.settingsName),
            Join(facts.programDir, "", kReplayFolderName),
            {}};
  }

  // The settings and replay paths stay empty unless an absolute base turns up below. The home is
  // recorded even when the XDG variables decide both paths.
  FileLocations found{FileLayout::Installed,
                      Join(facts.programDir, facts.binToData, facts.tileSheetName),
                      {},
                      {},
                      IsAbsolute(facts.home) ? facts.home : std::string()};
  if (!isFile(found.tileSheet) && IsAbsolute(facts.dataDir)) {
    const std::string configured = Join(facts.dataDir, "", facts.tileSheetName);
    if (isFile(configured)) {
      found.tileSheet = configured;
    }
  }

  // The XDG rules: a relative value is invalid and is ignored.
  if (IsAbsolute(facts.xdgConfigHome)) {
    found.settingsFile = Join(facts.xdgConfigHome, kConfigFolderName, facts.settingsName);
  } else if (IsAbsolute(facts.home)) {
    found.settingsFile =
        Join(facts.home, ".config/" + std::string(kConfigFolderName), facts.settingsName);
  }
  // Chosen independently of the settings: with only XDG_CONFIG_HOME set to "/cfg" and home
  // "/home/ann", settings go under "/cfg/veldran" and replays to
  // "/home/ann/.local/share/veldran/replays".
  if (IsAbsolute(facts.xdgDataHome)) {
    found.replayFolder = Join(facts.xdgDataHome, kConfigFolderName, kReplayFolderName);
  } else if (IsAbsolute(facts.home)) {
    found.replayFolder =
        Join(facts.home, ".local/share/" + std::string(kConfigFolderName), kReplayFolderName);
  }
  return found;
}

void CreatePrivateFolders(const std::string& dir, const std::string& home) {
  // Checked before the first mkdir, since the loop below would otherwise create a missing home as
  // just another parent. A `dir` outside the home skips the check.
  const bool inHome = !home.empty() && IsWithin(dir, home);
  const std::string homeFault = inHome ? WhatIsWrongWithHome(home) : std::string();
  if (!homeFault.empty()) {
    throw FileError("the home folder " + home + " " + homeFault +
                    ";\nthe game does not make one, so it cannot make the folder " + dir);
  }
  fs::path partial;
  for (const fs::path& part : fs::path(dir).lexically_normal()) {
    partial /= part;
    // The root needs no mkdir, and a trailing slash in `dir` yields an empty last component.
    if (part.empty() || part == "/") {
      continue;
    }
    if (::mkdir(partial.c_str(), 0700) == 0) {
      continue;
    }
    // Saved at once, because the stat below may overwrite errno.
    int error = errno;
    if (error == EEXIST) {
      struct stat info {};
      // stat follows links, so a link to a folder serves as the folder, and so does one that
      // another process made first.
      if (::stat(partial.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        continue;
      }
      error = ENOTDIR;  // a file of that name is in the way
    }
    throw FileError("cannot create folder", partial.string(), DescribeFileError(error));
  }
}

}  // namespace veldran
