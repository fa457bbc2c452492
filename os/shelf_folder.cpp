// Writing into the shelf and letting go of what it no longer keeps.
#include "shelf_folder.h"

#include <dirent.h>

#include <memory>

#include "file_locations.h"
#include "file_store.h"

namespace veldran {
namespace {

using Folder = std::unique_ptr<DIR, int (*)(DIR*)>;

// Reads from the stream's current position and leaves it open for the caller. Each name is copied,
// as the next readdir may overwrite the entry.
std::vector<std::string> NamesIn(DIR* dir) {
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      names.emplace_back(name);
    }
  }
  return names;
}

}  // namespace

std::vector<std::string> ShelfNames(const std::string& folder) {
  const Folder dir(::opendir(folder.c_str()), ::closedir);
  return dir ? NamesIn(dir.get()) : std::vector<std::string>{};
}

std::optional<std::string> ReadShelfFile(const std::string& folder, const std::string& name,
                                         std::size_t limit) {
  try {
    // A missing file gives nullopt here already; one refused or over the limit throws, and the
    // catch turns that into the same answer.
    return ReadRegularFile(folder + "/" + name, limit);
  } catch (const FileError&) {
    return std::nullopt;
  }
}

void PutOnShelf(const std::string& folder, const std::string& home, const std::string& name,
                std::string_view bytes, const ShelfRules& rules) {
  CreatePrivateFolders(folder, home);
  WriteFileAtomically(folder + "/" + name, bytes);
  // Opened only after the write, so the listing can include the new file for the rule to count.
  const Folder dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) {
    return;
  }
  // Listed in full before the first removal, so both loops work from one snapshot that deleting
  // cannot disturb.
  const std::vector<std::string> names = NamesIn(dir.get());
  for (const std::string& gone : rules.toRemove(names, name)) {
    RemoveOwnPlainFile(::dirfd(dir.get()), gone);
  }
  // This call's own temporary file has been renamed by now, so a temporary name found here is a
  // leftover, provided nothing else is writing to the shelf.
  for (const std::string& left : names) {
    const auto base = TemporaryFileOf(left);
    if (base && rules.isOurs(*base)) {
      RemoveOwnPlainFile(::dirfd(dir.get()), left);
    }
  }
}

}  // namespace veldran
