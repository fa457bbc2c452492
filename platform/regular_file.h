// Reading the files the game ships without ever waiting on one: whatever sits
// under a file's name (a named pipe, a folder, a device, a link to nowhere) is
// named for what it is instead of being opened as if it were a file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace veldran {

// A path that is there but cannot be read as a file; what() is the reason only,
// without the path, for the caller to put into its own message.
class NotReadableFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "a folder", "a named pipe (FIFO)", ... for a mode that is not a regular file.
std::string FileKindName(mode_t mode);

// The whole file, when it is a regular file of at most `limit` bytes. Anything
// else is refused without blocking: a FIFO with no writer, a terminal or a
// socket is never read. Throws NotReadableFile.
std::vector<std::uint8_t> ReadRegularFile(const std::string& path, std::size_t limit);

// Why `path` is no file to load, for a diagnostic: it is missing, a folder, a
// link that leads nowhere or round in a loop, or cannot be reached. Empty when
// a file (or another non-folder) is there.
std::string WhyNoFile(const std::string& path);

}  // namespace veldran
