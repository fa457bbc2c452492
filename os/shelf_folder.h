// A folder of the game's own files, such as the replays of finished games:
// each file written whole or not at all, and the folder kept within bounds
// by a rule of the caller's. The folder may hold anyone's files besides; only
// plain files of this user that the rule names are ever removed.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldran {

struct ShelfRules {
  // Of the names in the folder, those to remove now that `added` is there.
  std::function<std::vector<std::string>(const std::vector<std::string>& names,
                                         const std::string& added)>
      toRemove;
  // Whether a name is one the game gives its files: what unfinished writes
  // of such a file leave behind is removed too.
  std::function<bool(std::string_view name)> isOurs;
};

// The names in `folder`, anyone's files among them; none when it cannot be
// listed (there is no shelf yet).
std::vector<std::string> ShelfNames(const std::string& folder);
// A file of the shelf, read without waiting on a FIFO or a device and at most
// `limit` bytes long; nullopt when it cannot be read.
std::optional<std::string> ReadShelfFile(const std::string& folder, const std::string& name,
                                         std::size_t limit);

// Makes `folder` (private, as CreatePrivateFolders does; never the `home` it
// may lie in), writes `bytes` there as `name`, and then removes what the
// rules say. Throws FileError naming the folder or the file when the folder
// cannot be made or the file cannot be written; removals that fail are
// passed over.
void PutOnShelf(const std::string& folder, const std::string& home, const std::string& name,
                std::string_view bytes, const ShelfRules& rules);

}  // namespace veldran
