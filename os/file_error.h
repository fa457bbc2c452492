// The one error every file operation of the game throws: it names the file,
// and says what went wrong in words a player can act on.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace veldran {

class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& message) : std::runtime_error(message) {}
  // "cannot read PATH: REASON"; `path` may carry where a link leads.
  FileError(std::string_view action, std::string_view path, std::string reason)
      : std::runtime_error(std::string(action) + " " + std::string(path) + ": " + reason),
        reason_(std::move(reason)) {}

  // The reason alone, for a caller that names the file in its own words;
  // the whole message when it was made without one.
  std::string Reason() const { return reason_.empty() ? what() : reason_; }

 private:
  std::string reason_;
};

}  // namespace veldran
