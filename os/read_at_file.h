// A file read at any offset without seeking first: one call a read, for a
// reader (the font's) that jumps about a file in thousands of small reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "unique_fd.h"

namespace veldran {

class ReadAtFile {
 public:
  // Throws FileError naming the file when it cannot be opened, or is no
  // regular file.
  explicit ReadAtFile(const std::string& path);

  std::uint64_t Size() const { return size_; }
  // Up to `count` bytes from `offset` into `into`; fewer only at the end of
  // the file or on an error.
  std::size_t ReadAt(std::uint64_t offset, void* into, std::size_t count) const;

 private:
  UniqueFd fd_;
  std::uint64_t size_ = 0;
};

}  // namespace veldran
