// Keeps a second copy of the game from starting while one runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace veldran {

// Holds a system-wide name for as long as the object lives. The kernel drops
// it when the process ends in any way, so a crashed or killed copy never
// blocks the next start. Each user gets their own name, so two people logged
// in to the same machine do not shut each other out. No child process holds
// it: not one the game starts, nor one forked without a new program.
class InstanceLock {
 public:
  enum class Outcome {
    Held,            // this object holds the name
    TakenElsewhere,  // another process holds it
    Failed,          // it could not be asked for; Error() says why
  };

  // Tries to take the name; never throws, see State() and Error().
  explicit InstanceLock(std::string_view name);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  Outcome State() const { return outcome_; }
  // Why the name is not held, for a diagnostic; empty when it is.
  std::string Error() const { return error_; }

 private:
  int fd_ = -1;
  pid_t owner_ = 0;  // the process that took the name
  Outcome outcome_ = Outcome::Failed;
  std::string error_;
};

}  // namespace veldran
