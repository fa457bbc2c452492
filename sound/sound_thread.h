// The thread every call to the sound device is made on. Opening a device may
// wait on a sound server for half a minute, or for ever; the window must never
// wait with it. So the window only leaves word here, and this thread, asleep
// while nothing sounds, does the rest.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "sound_player.h"

namespace veldran::sound {

class SoundThread {
 public:
  // Words waiting for a thread that is stuck in the device are dropped
  // beyond this many, oldest first.
  static constexpr std::size_t kWaitingLimit = 16;
  // How long the end waits for a thread that is stuck in the device before
  // leaving it behind.
  static constexpr std::chrono::milliseconds kStopWait{500};

  // Told, on the thread, of each sound it has taken: the clip, and whether
  // it sounds (false while there is no device); and of each silence, with
  // no clip.
  using Taken = std::function<void(std::optional<int> clip, bool sounds)>;

  // The thread starts at once and takes no signals. `device` is used on it
  // alone, from the first Open to the last Close.
  explicit SoundThread(std::unique_ptr<AudioDevice> device,
                       std::chrono::milliseconds stopWait = kStopWait, Taken taken = {});
  // Silences the device and ends the thread.
  ~SoundThread();
  SoundThread(const SoundThread&) = delete;
  SoundThread& operator=(const SoundThread&) = delete;

  // These return at once, whatever the device does.
  void Play(int clip);
  void Silence();
  void SetVolume(int percent);

 private:
  struct Shared;
  static void Run(const std::shared_ptr<Shared>& shared);

  // Shared with the thread, which keeps it alive if it is left behind.
  std::shared_ptr<Shared> shared_;
  std::chrono::milliseconds stopWait_;
  std::thread thread_;
};

}  // namespace veldran::sound
