// The thread that sleeps on the controllers' devices for the event loop.
#include "pad_waker.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <utility>

#include "thread_start.h"

namespace veldran {
namespace {

constexpr const char* kInputFolder = "/dev/input";

// Reads whatever is waiting so that poll() sleeps again.
void Drain(int fd) {
  char buffer[4096];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

PadWaker::PadWaker(Uint32 wakeEvent)
    : wakeEvent_(wakeEvent),
      control_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      folder_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
  if (folder_.Valid() &&
      ::inotify_add_watch(folder_.Get(), kInputFolder, IN_CREATE | IN_ATTRIB | IN_DELETE) < 0) {
    folder_ = UniqueFd();
  }
  if (control_.Valid() && wake_.Valid()) {
    // The thread takes no signals: a close signal must interrupt the event
    // wait on the main thread, which it would not if it landed here.
    thread_ = StartThreadWithoutSignals(&PadWaker::Run, this);
  }
}

PadWaker::~PadWaker() {
  stopping_ = true;
  if (thread_.joinable()) {
    Nudge();
    thread_.join();
  }
}

void PadWaker::Watch(std::vector<std::string> devices) {
  {
    const std::lock_guard lock(mutex_);
    devices_ = std::move(devices);
  }
  Nudge();
}

void PadWaker::Nudge() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(control_.Get(), &one, sizeof one);
}

void PadWaker::Woken() {
  Drain(wake_.Get());
  pending_ = false;
}

void PadWaker::Wake() {
  if (pending_.exchange(true)) {
    return;
  }
  // The descriptor first: a loop it wakes before the event is in the queue
  // finds the event a moment later. The other way round, a loop that took
  // the event and called Woken before the write would find the descriptor
  // readable with no event to take, and wake at once, again and again.
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(wake_.Get(), &one, sizeof one);
  SDL_Event event{};
  event.type = wakeEvent_;
  if (SDL_PushEvent(&event) != 1) {
    Drain(wake_.Get());  // no event: the loop has nothing to take either
    pending_ = false;
  }
}

void PadWaker::Run() {
  std::vector<UniqueFd> open;
  std::vector<pollfd> watched;
  using Clock = std::chrono::steady_clock;
  std::vector<Clock::time_point> settles;  // when to pass the folder's news on again
  bool reload = true;
  while (!stopping_) {
    if (reload) {
      open.clear();
      std::vector<std::string> devices;
      {
        const std::lock_guard lock(mutex_);
        devices = devices_;
      }
      for (const std::string& path : devices) {
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (fd.Valid()) {
          open.push_back(std::move(fd));
        }
      }
      reload = false;
    }
    watched.clear();
    watched.push_back({control_.Get(), POLLIN, 0});
    if (folder_.Valid()) {
      watched.push_back({folder_.Get(), POLLIN, 0});
    }
    for (const UniqueFd& fd : open) {
      watched.push_back({fd.Get(), POLLIN, 0});
    }
    int timeout = -1;
    if (!settles.empty()) {
      const auto wait =
          std::chrono::duration_cast<std::chrono::milliseconds>(settles.front() - Clock::now());
      timeout = static_cast<int>(std::max<std::int64_t>(wait.count(), 0));
    }
    const int ready = ::poll(watched.data(), watched.size(), timeout);
    if (ready < 0 && errno != EINTR) {
      return;
    }
    if (!settles.empty() && Clock::now() >= settles.front()) {
      settles.erase(settles.begin());
      Wake();
    }
    if (ready <= 0) {
      continue;
    }
    std::size_t i = 0;
    if (watched[i++].revents != 0) {
      Drain(control_.Get());
      reload = true;
    }
    if (folder_.Valid() && watched[i++].revents != 0) {
      Drain(folder_.Get());
      const auto now = Clock::now();
      settles.clear();
      for (const int delay : kSettleDelaysMs) {
        settles.push_back(now + std::chrono::milliseconds(delay));
      }
      Wake();
    }
    for (; i < watched.size(); ++i) {
      if (watched[i].revents == 0) {
        continue;
      }
      if ((watched[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        reload = true;  // unplugged: SDL will say so, and send a new list
      } else {
        Drain(watched[i].fd);
      }
      Wake();
    }
  }
}

}  // namespace veldran
