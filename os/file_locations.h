// Where this copy of the game finds its tile sheet and keeps its settings.
#pragma once

#include <functional>
#include <string>

namespace veldran {

inline constexpr const char* kNoSettingsPlaceMessage =
    "no place for the settings file: neither XDG_CONFIG_HOME nor HOME names a folder";

enum class FileLayout {
  Portable,   // the tile sheet beside the executable, as in the build folder
  Installed,  // the tile sheet in the data folder, the settings in the user's own
};

// What the decision depends on; the platform reads these from the system.
struct LocationFacts {
  std::string programDir;     // the executable's real folder, absolute
  std::string binToData;      // the data folder relative to the executable's, as installed
  std::string dataDir;        // the data folder the build was configured for, absolute
  std::string xdgConfigHome;  // $XDG_CONFIG_HOME as set, possibly empty
  std::string home;           // the user's home folder, possibly empty
  std::string tileSheetName;  // the names the game gives its files
  std::string settingsName;
  std::string xdgDataHome = {};  // $XDG_DATA_HOME as set, possibly empty
};

struct FileLocations {
  FileLayout layout = FileLayout::Portable;
  std::string tileSheet;
  // Empty when the installed layout finds no absolute home or config folder.
  std::string settingsFile;
  // Where the replays of finished games go; empty when there is no place.
  std::string replayFolder;
  // The user's home, which the game never makes: a folder of its own below it
  // (for the settings or the replays) is made only when the home is there.
  // Empty for a portable copy, which keeps everything beside itself.
  std::string homeFolder;
};

// A tile sheet beside the executable makes the copy portable: everything stays
// in that folder. Otherwise the tile sheet comes from the data folder found
// relative to the executable (so a moved or relocated install keeps working),
// then from the configured one; when neither has it, the relative one is named
// and the game reports it missing. The installed settings follow the XDG base
// directory rules: $XDG_CONFIG_HOME when absolute, else ~/.config; the
// replays, data rather than settings, $XDG_DATA_HOME or ~/.local/share. A
// portable copy keeps its replays in a folder beside the executable.
FileLocations LocateFiles(const LocationFacts& facts,
                          const std::function<bool(const std::string&)>& isFile);

// The facts this process's user brings: $XDG_CONFIG_HOME, $XDG_DATA_HOME and
// the home folder ($HOME, else the password database's entry for the user).
void ReadUserFacts(LocationFacts& facts);
// Whether anything at all has this name: a file, a folder, even a link that
// leads nowhere.
bool AnythingNamed(const std::string& path);

// Creates `dir` and every missing folder above it, each readable only by the
// user (0700), the way the XDG rules ask for a config folder; folders that
// exist are left as they are. Throws FileError naming the folder. The user's
// `home`, when given and `dir` is below it, is never made: a home that is not
// there is a mistake in the environment (a mistyped HOME), and a folder made
// in its place would hide it and keep files where nobody looks. Its absence
// is a FileError naming it, and nothing is made then.
void CreatePrivateFolders(const std::string& dir, const std::string& home = {});

}  // namespace veldran
