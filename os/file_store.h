// Whole-file reads that never wait on what is not a file, and crash-safe
// replacement of a file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_error.h"

namespace veldran {

// The bytes of the regular file at `path`, of at most `limit` bytes; nullopt
// when nothing is there (no such file, no such folder, a link that leads
// nowhere). Anything but a regular file is refused by what it is without
// being opened, so a named pipe with no writer, a device or a socket never
// blocks or floods the game. Throws FileError ("cannot read PATH: ...") when
// the file is there but cannot be read, or is larger than `limit`.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit);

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

// The name of the file whose unfinished write left a temporary file called
// `name` (as WriteFileAtomically names them); nullopt for any other name.
std::optional<std::string_view> TemporaryFileOf(std::string_view name);

// Removes `name` from the folder open as `folderFd` if it is a plain file of
// this user: never a link, a folder or someone else's file that happens to
// bear one of the game's names. False when it is not removed.
bool RemoveOwnPlainFile(int folderFd, const std::string& name);

}  // namespace veldran
