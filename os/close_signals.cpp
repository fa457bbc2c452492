// Rides on SDL's own signal handling rather than beside it: only SDL can put
// SDL_QUIT in its queue from a signal handler safely (it sets a flag that its
// next event pump turns into the event), and the signal has already woken the
// event wait by interrupting it. So each of our signals hands on to SDL's
// handler as if SIGTERM had come.
#include "close_signals.h"

#include <cerrno>
#include <csignal>
#include <iterator>

namespace veldran {
namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGTERM};
constexpr std::size_t kCount = std::size(kSignals);

volatile std::sig_atomic_t g_received = 0;
// SDL's handler and the signal to hand it.
void (*g_sdl_handler)(int) = nullptr;
int g_sdl_signal = 0;
struct sigaction g_previous[kCount];
bool g_installed[kCount] = {};

void OnCloseSignal(int sig);

void Install(int sig) {
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  for (const int other : kSignals) {
    sigaddset(&action.sa_mask, other);  // one at a time: the second sees the first's mark
  }
  // The event wait is a poll, which a handler interrupts whatever this says;
  // the file writes of the close are not interrupted.
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

void OnCloseSignal(int sig) {
  const int saved_errno = errno;
  if (g_received != 0) {
    // Asked twice: the game is stuck on something (a box), so end it now.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    raise(sig);  // delivered as the handler returns
  } else {
    g_received = sig;
    g_sdl_handler(g_sdl_signal);
    Install(g_sdl_signal);  // SDL's handler sets itself up again each time
  }
  errno = saved_errno;
}

bool IsHandler(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler != SIG_DFL &&
         action.sa_handler != SIG_IGN;
}

}  // namespace

CloseSignals::CloseSignals() {
  g_received = 0;
  g_sdl_handler = nullptr;
  for (std::size_t i = 0; i < kCount; ++i) {
    g_installed[i] = false;
    sigaction(kSignals[i], nullptr, &g_previous[i]);
  }
  // SIGTERM's handler, or SIGINT's when the game was started with SIGTERM
  // ignored (kSignals lists them last, SIGTERM at the end).
  for (std::size_t i = kCount; i-- > 1;) {
    if (g_sdl_handler == nullptr && IsHandler(g_previous[i])) {
      g_sdl_handler = g_previous[i].sa_handler;
      g_sdl_signal = kSignals[i];
    }
  }
  if (g_sdl_handler == nullptr) {
    return;
  }
  for (std::size_t i = 0; i < kCount; ++i) {
    // SIGHUP only with its default action: nohup's ignore stands. SIGINT and
    // SIGTERM only where SDL handles them.
    const bool take = kSignals[i] == SIGHUP ? g_previous[i].sa_handler == SIG_DFL &&
                                                  (g_previous[i].sa_flags & SA_SIGINFO) == 0
                                            : IsHandler(g_previous[i]);
    if (take) {
      Install(kSignals[i]);
      g_installed[i] = true;
    }
  }
}

CloseSignals::~CloseSignals() {
  for (std::size_t i = 0; i < kCount; ++i) {
    if (g_installed[i]) {
      sigaction(kSignals[i], &g_previous[i], nullptr);
    }
  }
}

bool CloseSignals::Received() {
  return g_received != 0;
}

}  // namespace veldran
