// Keeps a second copy of the game from starting while one runs.
#pragma once

#include <string>
#include <string_view>

namespace veldran {

// The name the game itself locks.
inline constexpr std::string_view kInstanceLockName = "VDRNLCK";

// Holds a system-wide name for as long as the object lives. The kernel drops
// it when the process ends in any way, so a crashed or killed copy never
// blocks the next start. Each user gets their own name, so two people logged
// in to the same machine do not shut each other out.
class InstanceLock {
 public:
  // Tries to take the name; never throws, see FirstInstance() and Error().
  explicit InstanceLock(std::string_view name);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this object holds the name. False both when another process
  // holds it and when it could not be taken for another reason.
  bool FirstInstance() const { return fd_ >= 0; }
  // Why FirstInstance() is false, for a diagnostic; empty when it is true.
  std::string Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace veldran
