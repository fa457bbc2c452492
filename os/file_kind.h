// What stands at a path, in words: whatever sits under a file's name (a named
// pipe, a folder, a device, a link to nowhere) is named for what it is.
#pragma once

#include <sys/types.h>

#include <string>

namespace veldran {

// What the symbolic link at `path` holds; empty when `path` is no link or
// it cannot be read.
std::string LinkTarget(const std::string& path);

// "a folder", "a named pipe (FIFO)", ... for what a mode says is there.
std::string FileKindName(mode_t mode);

// The reason a failed call on a path gives `error`, in a player's words where
// plain words exist (a link that goes round in a loop), else the system's.
std::string DescribeFileError(int error);

// Why `path` is no file to load, for a diagnostic: it is missing, a folder, a
// link that leads nowhere or round in a loop, or cannot be reached. Empty when
// a file (or another non-folder) is there.
std::string WhyNoFile(const std::string& path);

}  // namespace veldran
