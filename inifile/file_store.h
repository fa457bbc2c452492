// Whole-file reads and crash-safe replacement of a file.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veldran {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's bytes; nullopt when it does not exist. Throws FileError (naming the
// file) when it exists but cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces the file's contents so that at every moment the file holds either
// the old or the new text: temporary file in the same folder, flushed to disk,
// renamed over the old one, keeping its permissions. Throws FileError naming the
// file when it cannot be written; the old file is then left as it was.
void WriteFileAtomically(const std::string& path, std::string_view contents);

}  // namespace veldran
