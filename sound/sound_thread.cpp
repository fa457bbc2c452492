// The sound thread: asleep until there is word or the player's next moment.
#include "sound_thread.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "clips.h"
#include "thread_start.h"

namespace veldran::sound {
namespace {

enum class Word { Play, Silence, Volume };

struct Message {
  Word word;
  int value;  // the clip, or the volume
};

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

struct SoundThread::Shared {
  Shared(std::unique_ptr<AudioDevice> d, Taken t)
      : device(std::move(d)), player(*device), taken(std::move(t)) {}

  // Used on the thread alone.
  std::unique_ptr<AudioDevice> device;
  SoundPlayer player;
  Taken taken;

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Message> waiting;  // guarded by mutex
  bool stopping = false;         // guarded by mutex
  bool stopped = false;          // guarded by mutex
};

SoundThread::SoundThread(std::unique_ptr<AudioDevice> device, std::chrono::milliseconds stopWait,
                         Taken taken)
    : shared_(std::make_shared<Shared>(std::move(device), std::move(taken))), stopWait_(stopWait) {
  // A close signal must land on the window's thread, where it interrupts the
  // event wait; the device's own threads, started from this one, inherit
  // the mask.
  thread_ = StartThreadWithoutSignals(&SoundThread::Run, shared_);
}

SoundThread::~SoundThread() {
  std::unique_lock lock(shared_->mutex);
  shared_->stopping = true;
  shared_->changed.notify_all();
  if (shared_->changed.wait_for(lock, stopWait_, [this] { return shared_->stopped; })) {
    lock.unlock();
    thread_.join();
  } else {
    lock.unlock();
    thread_.detach();  // stuck in the device: it ends with the process
  }
}

// The thread is woken after the lock is let go, so that it does not wake
// only to wait for it.
void SoundThread::Play(int clip) {
  {
    const std::lock_guard lock(shared_->mutex);
    auto& waiting = shared_->waiting;
    if (waiting.size() >= kWaitingLimit) {
      const auto oldest = std::find_if(waiting.begin(), waiting.end(),
                                       [](const Message& m) { return m.word == Word::Play; });
      if (oldest == waiting.end()) {
        return;
      }
      waiting.erase(oldest);
    }
    waiting.push_back({Word::Play, clip});
  }
  shared_->changed.notify_all();
}

void SoundThread::Silence() {
  {
    const std::lock_guard lock(shared_->mutex);
    std::erase_if(shared_->waiting, [](const Message& m) { return m.word == Word::Play; });
    shared_->waiting.push_back({Word::Silence, 0});
  }
  shared_->changed.notify_all();
}

void SoundThread::SetVolume(int percent) {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->waiting.push_back({Word::Volume, percent});
  }
  shared_->changed.notify_all();
}

void SoundThread::Run(const std::shared_ptr<Shared>& shared) {
  Shared& s = *shared;
  std::optional<std::int64_t> wakeMs;
  std::unique_lock lock(s.mutex);
  for (;;) {
    const auto news = [&s] { return s.stopping || !s.waiting.empty(); };
    if (wakeMs) {
      const auto wake = std::chrono::steady_clock::time_point(std::chrono::milliseconds(*wakeMs));
      s.changed.wait_until(lock, wake, news);
    } else {
      s.changed.wait(lock, news);
    }
    if (s.stopping) {
      break;
    }
    const std::vector<Message> messages = std::exchange(s.waiting, {});
    lock.unlock();
    for (const Message& m : messages) {
      switch (m.word) {
        case Word::Play:
          s.player.Play(ClipSamples(m.value), NowMs());
          if (s.taken) {
            s.taken(m.value, s.player.IsOpen());
          }
          break;
        case Word::Silence:
          s.player.Silence();
          if (s.taken) {
            s.taken(std::nullopt, false);
          }
          break;
        case Word::Volume:
          s.player.SetVolume(m.value);
          break;
      }
    }
    wakeMs = s.player.Service(NowMs());
    lock.lock();
  }
  lock.unlock();
  s.player.Silence();
  lock.lock();
  s.stopped = true;
  s.changed.notify_all();
}

}  // namespace veldran::sound
