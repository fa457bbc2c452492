// Output checked to the end: an error may only show when the buffer is
// flushed, so the close counts as much as the write.
#include "standard_output.h"

#include <cerrno>
#include <system_error>

namespace veldran {

std::string WriteAndClose(std::FILE* stream, std::string_view text) {
  int error = 0;
  const auto noteFailure = [&error] {
    if (error == 0) {
      error = errno != 0 ? errno : EIO;
    }
  };
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) {
    noteFailure();
  }
  if (std::fflush(stream) != 0 || std::ferror(stream) != 0) {
    noteFailure();
  }
  if (std::fclose(stream) != 0) {
    noteFailure();
  }
  return error == 0 ? std::string() : std::system_category().message(error);
}

}  // namespace veldran
