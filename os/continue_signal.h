// SIGCONT: the game was stopped (Ctrl+Z in a terminal, SIGSTOP, a debugger)
// and goes on. A stop is no pause the game could see coming, so it learns of
// it afterwards, and a running game then pauses as of before the stop.
#pragma once

#include <csignal>

namespace veldran {

// Notes each SIGCONT while it lives; the old handling comes back with it.
// One at a time in a process: the handler is the process's.
class ContinueSignal {
 public:
  ContinueSignal();
  ~ContinueSignal();
  ContinueSignal(const ContinueSignal&) = delete;
  ContinueSignal& operator=(const ContinueSignal&) = delete;

  // Whether a SIGCONT came since the last call.
  static bool Take();

 private:
  struct sigaction previous_ {};
  bool installed_ = false;
};

}  // namespace veldran
