// Wakes the event loop when a game controller has something to say.
#pragma once

#include <SDL.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "unique_fd.h"

namespace veldran {

// SDL, left to itself, polls every millisecond while any controller is
// plugged in, and every three seconds for new ones: a thousand wake-ups a
// second for a game that otherwise sleeps until the next tick or key. So SDL
// is told not to look at the controllers on its own (the loop asks it to,
// with SDL_GameControllerUpdate), and this thread sleeps in poll() on what
// can bring news instead: the input devices of the open controllers and the
// folder where new ones appear. When one of them stirs, it puts a wake-up
// event in SDL's queue, at most one at a time, and makes WakeFd readable.
class PadWaker {
 public:
  // The thread starts at once; `wakeEvent` is the SDL event type it pushes.
  explicit PadWaker(Uint32 wakeEvent);
  ~PadWaker();
  PadWaker(const PadWaker&) = delete;
  PadWaker& operator=(const PadWaker&) = delete;

  // The device files to watch from now on (those of the open controllers;
  // SDL's virtual ones have none). Safe from any thread.
  void Watch(std::vector<std::string> devices);
  // The loop has taken the wake-up event: the next news may send another.
  void Woken();
  // Readable from a wake-up until Woken: for a loop that sleeps in poll()
  // rather than in SDL, which then hears nothing of the event's arrival.
  int WakeFd() const { return wake_.Get(); }
  // False when the thread could not be had: nothing will wake the loop.
  bool Running() const { return thread_.joinable(); }

  // A new device may need its permissions set by udev before SDL sees it, so
  // the folder's news is passed on again after these delays, in ms.
  static constexpr int kSettleDelaysMs[] = {250, 1000, 3000};

 private:
  void Run();
  void Wake();
  // Wakes the thread to read the list again, or to end.
  void Nudge();

  Uint32 wakeEvent_;
  UniqueFd control_;  // an eventfd: a new list to watch, or the end
  UniqueFd wake_;     // an eventfd: a wake-up event is in SDL's queue
  UniqueFd folder_;   // inotify on /dev/input; invalid where that cannot be had
  std::atomic<bool> pending_{false};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::string> devices_;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace veldran
