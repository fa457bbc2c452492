// Whole-file reads and crash-safe replacement of a file.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veldran {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's bytes; nullopt when it does not exist. Throws FileError (naming the
// file) when it exists but cannot be read, and without opening it when it is no
// regular file (a folder, a FIFO, a device): the message says which.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces the file's contents so that at every moment the file holds either
// the old or the new text: temporary file in the same folder, flushed to disk,
// renamed over the old one, keeping its permissions. A symbolic link stays a
// link: the file it points to is replaced, or created if it does not exist yet.
// Throws FileError naming the file when it cannot be written (or is no regular
// file); the old file is then left as it was.
void WriteFileAtomically(const std::string& path, std::string_view contents);

// Removes what writes of `path` that never finished left behind: files of this
// user named as WriteFileAtomically names its temporary files, beside the file
// it would write. Only safe while nothing else can be writing the same file.
// Returns the paths removed; a file that cannot be removed is passed over.
std::vector<std::string> RemoveLeftoverTemporaryFiles(const std::string& path);

}  // namespace veldran
