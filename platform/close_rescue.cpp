#include "close_rescue.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "close_signals.h"
#include "thread_start.h"

namespace veldran {

// How long the game's thread is given to begin its own close after a signal,
// and to end the process after it: the event loop takes milliseconds.
constexpr auto kMoment = std::chrono::milliseconds(1000);

struct CloseRescue::State {
  explicit State(std::function<bool()> s) : save(std::move(s)) {}

  std::function<bool()> save;
  std::mutex window;  // held by the game's thread outside its display calls
  std::mutex mutex;   // guards what follows
  std::condition_variable changed;
  bool taken = false;  // someone has begun the close
  std::optional<bool> saved;
  bool stop = false;
  int stopPipe[2] = {-1, -1};
  std::thread thread;
  int displayDepth = 0;  // the game thread's own
};

namespace {

CloseRescue::State* g_active = nullptr;  // the game's thread's only

// Until a close signal (true) or the stop (false).
bool AwaitSignal(const CloseRescue::State& state) {
  pollfd watched[2] = {{CloseSignals::WakeFd(), POLLIN, 0}, {state.stopPipe[0], POLLIN, 0}};
  for (;;) {
    if (::poll(watched, 2, -1) < 0 && errno != EINTR) {
      return false;
    }
    if (watched[1].revents != 0) {
      return false;
    }
    if (watched[0].revents != 0) {
      return true;
    }
  }
}

void Rescue(CloseRescue::State& state) {
  if (!AwaitSignal(state)) {
    return;
  }
  std::unique_lock lock(state.mutex);
  if (!state.changed.wait_for(lock, kMoment, [&] { return state.taken || state.stop; })) {
    lock.unlock();
    // Given up by the game's thread only inside a display call.
    const std::lock_guard window(state.window);
    lock.lock();
    if (!state.taken) {
      state.taken = true;
      lock.unlock();
      ::_exit(state.save() ? 0 : 1);
    }
  }
  state.changed.wait(lock, [&] { return state.saved.has_value() || state.stop; });
  if (!state.saved) {
    return;
  }
  const bool saved = *state.saved;
  if (!state.changed.wait_for(lock, kMoment, [&] { return state.stop; })) {
    ::_exit(saved ? 0 : 1);
  }
}

}  // namespace

CloseRescue::CloseRescue(std::function<bool()> save) : state_(new State(std::move(save))) {
  state_->window.lock();
  if (CloseSignals::WakeFd() < 0 || pipe(state_->stopPipe) != 0) {
    return;  // no rescue, as before
  }
  // Started with every signal blocked: the close signals, and the deadline's
  // alarm, must find the game's thread.
  state_->thread = StartThreadWithoutSignals(Rescue, std::ref(*state_));
  g_active = state_;
}

CloseRescue::~CloseRescue() {
  g_active = nullptr;
  if (state_->thread.joinable() && CloseSignals::Received()) {
    // The rescue ends the process if the way out stalls; it lives as long.
    state_->window.unlock();
    state_->thread.detach();
    return;
  }
  if (state_->thread.joinable()) {
    {
      const std::lock_guard lock(state_->mutex);
      state_->stop = true;
    }
    state_->changed.notify_all();
    const char word = 1;
    [[maybe_unused]] const ssize_t written = write(state_->stopPipe[1], &word, 1);
    state_->thread.join();
  }
  for (const int fd : state_->stopPipe) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  state_->window.unlock();
  delete state_;
}

bool CloseRescue::SaveTaken() {
  const std::lock_guard lock(state_->mutex);
  if (state_->taken) {
    return false;
  }
  state_->taken = true;
  state_->changed.notify_all();
  return true;
}

void CloseRescue::Saved(bool saved) {
  {
    const std::lock_guard lock(state_->mutex);
    state_->saved = saved;
  }
  state_->changed.notify_all();
}

DisplayCall::DisplayCall() {
  if (g_active != nullptr && g_active->displayDepth++ == 0) {
    g_active->window.unlock();
  }
}

DisplayCall::~DisplayCall() {
  if (g_active != nullptr && --g_active->displayDepth == 0) {
    g_active->window.lock();
  }
}

}  // namespace veldran
