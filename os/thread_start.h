// Threads that take no signals. A close signal must land on the window's
// thread, where it interrupts the event wait; a signal that lands on a helper
// thread instead interrupts nothing the game waits in. A thread's mask is its
// creator's, so the new thread is started with every signal blocked, and so
// are the threads it starts in turn.
#pragma once

#include <csignal>
#include <thread>
#include <utility>

namespace veldran {

// Blocks every signal on the calling thread while it lives.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked();
  ~AllSignalsBlocked();
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t previous_{};
};

// A std::thread (or std::jthread) from its own arguments; the caller's mask
// is as it was afterwards, the thread failing to start included.
template <typename Thread = std::thread, typename... Args>
Thread StartThreadWithoutSignals(Args&&... args) {
  const AllSignalsBlocked blocked;
  return Thread(std::forward<Args>(args)...);
}

}  // namespace veldran
