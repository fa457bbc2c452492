// pread(2), which reads at an offset and leaves the file's own position be.
#include "read_at_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_error.h"
#include "file_kind.h"

namespace veldran {

// When open fails, the test stops before fstat, so errno is still open's. A throw from here on
// closes the descriptor, as fd_ is already built.
ReadAtFile::ReadAtFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  struct stat status {};
  if (!fd_.Valid() || ::fstat(fd_.Get(), &status) != 0) {
    throw FileError("cannot read", path, DescribeFileError(errno));
  }
  // A directory opens read-only without error, so only this check turns it away.
  if (!S_ISREG(status.st_mode)) {
    throw FileError("cannot read", path, "it is " + FileKindName(status.st_mode) + ", not a file");
  }
  size_ = static_cast<std::uint64_t>(status.st_size);
}

// A short pread is carried on from where it stopped: 100 bytes asked at 4000 with 60 delivered
// leaves 40 to ask for at 4060.
std::size_t ReadAtFile::ReadAt(std::uint64_t offset, void* into, std::size_t count) const {
  auto* out = static_cast<char*>(into);
  std::size_t done = 0;
  while (done < count) {
    const auto got =
        ::pread(fd_.Get(), out + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // Zero is the end of the file. An error ends the loop too, and the bytes read before it still
    // count.
    if (got <= 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace veldran
