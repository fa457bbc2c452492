// Rides on SDL's own signal handling rather than beside it: only SDL can put
// SDL_QUIT in its queue from a signal handler safely (it sets a flag that its
// next event pump turns into the event), and the signal has already woken the
// event wait by interrupting it. So the first signal in the window hands on to
// SDL's handler as if SIGTERM had come.
#include "close_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace veldran {
namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGTERM};
constexpr std::size_t kCount = std::size(kSignals);

enum Phase : int { kStarting, kWindow, kSaving, kDone };

volatile std::sig_atomic_t g_phase = kStarting;
volatile std::sig_atomic_t g_received = 0;
// The last signal since the deadline started, which ends the game when it passes.
volatile std::sig_atomic_t g_deadlineSignal = 0;
unsigned g_deadlineSeconds = CloseSignals::kDeadlineSeconds;
// SDL's handler and the signal to hand it.
void (*g_sdlHandler)(int) = nullptr;
int g_sdlSignal = 0;
struct sigaction g_previous[kCount];
bool g_installed[kCount] = {};
struct sigaction g_previousAlarm;
bool g_alarmInstalled = false;
// Readable once a signal has asked for the close: [0] is read, [1] written.
int g_wake[2] = {-1, -1};

void OnCloseSignal(int sig);
void OnDeadline(int sig);

// One at a time, the deadline included: each handler sees what the one before
// it marked.
struct sigaction HandlerAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int other : kSignals) {
    sigaddset(&action.sa_mask, other);
  }
  sigaddset(&action.sa_mask, SIGALRM);
  // The event wait is a poll, which a handler interrupts whatever this says;
  // the file writes of the close are not interrupted.
  action.sa_flags = SA_RESTART;
  return action;
}

void Install(int sig) {
  const struct sigaction action = HandlerAction(OnCloseSignal);
  sigaction(sig, &action, nullptr);
}

// The signal's default action, which for these three ends the process, as if
// the game had never handled it.
void EndNow(int sig) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  raise(sig);  // delivered as the handler returns, if not before
}

// The deadline runs from the first signal; the game ends with the last one's
// default action.
void StartDeadline(int sig) {
  const bool started = g_deadlineSignal != 0;
  g_deadlineSignal = sig;
  if (!started) {
    alarm(g_deadlineSeconds);
  }
}

void OnCloseSignal(int sig) {
  const int saved_errno = errno;
  switch (g_phase) {
    case kWindow:
      if (g_received == 0) {
        g_received = sig;
        g_sdlHandler(g_sdlSignal);
        Install(g_sdlSignal);  // SDL's handler sets itself up again each time
        if (g_wake[1] >= 0) {
          const char word = 1;
          [[maybe_unused]] const ssize_t written = write(g_wake[1], &word, 1);
        }
      }
      StartDeadline(sig);
      break;
    case kSaving:
      if (g_received == 0) {
        g_received = sig;
      }
      StartDeadline(sig);
      break;
    case kDone:
      // After a close a signal asked for, the game is on its way out with no
      // box to wait on: another signal is the same request. After the
      // player's own close it may be showing a box, which must not hold it.
      if (g_received != 0) {
        StartDeadline(sig);
      } else {
        EndNow(sig);
      }
      break;
    default:
      EndNow(sig);
      break;
  }
  errno = saved_errno;
}

void OnDeadline(int) {
  EndNow(g_deadlineSignal);
}

bool IsHandler(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler != SIG_DFL &&
         action.sa_handler != SIG_IGN;
}

}  // namespace

CloseSignals::CloseSignals(unsigned deadlineSeconds) {
  g_phase = kStarting;
  g_received = 0;
  g_deadlineSignal = 0;
  g_deadlineSeconds = deadlineSeconds;
  g_sdlHandler = nullptr;
  g_alarmInstalled = false;
  for (std::size_t i = 0; i < kCount; ++i) {
    g_installed[i] = false;
    sigaction(kSignals[i], nullptr, &g_previous[i]);
  }
  if (g_wake[0] < 0 && pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_wake[0] = g_wake[1] = -1;
  }
  // SIGTERM's handler, or SIGINT's when the game was started with SIGTERM
  // ignored (kSignals lists them last, SIGTERM at the end).
  for (std::size_t i = kCount; i-- > 1;) {
    if (g_sdlHandler == nullptr && IsHandler(g_previous[i])) {
      g_sdlHandler = g_previous[i].sa_handler;
      g_sdlSignal = kSignals[i];
    }
  }
  if (g_sdlHandler == nullptr) {
    return;
  }
  const struct sigaction deadline = HandlerAction(OnDeadline);
  g_alarmInstalled = sigaction(SIGALRM, &deadline, &g_previousAlarm) == 0;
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
  if (g_received != 0) {
    // A signal asked the game to end, and it is on its way out: a repeated
    // one must not kill it now, with the settings saved and the status its
    // own. The handling stays to the end of the process, deadline included.
    return;
  }
  for (std::size_t i = 0; i < kCount; ++i) {
    if (g_installed[i]) {
      sigaction(kSignals[i], &g_previous[i], nullptr);
    }
  }
  if (g_deadlineSignal != 0) {
    alarm(0);
  }
  if (g_alarmInstalled) {
    sigaction(SIGALRM, &g_previousAlarm, nullptr);
  }
}

void CloseSignals::WindowOpens() {
  g_phase = kWindow;
}

void CloseSignals::SaveBegins() {
  g_phase = kSaving;
}

void CloseSignals::SaveEnds() {
  g_phase = kDone;
}

bool CloseSignals::Received() {
  return g_received != 0;
}

int CloseSignals::WakeFd() {
  return g_wake[0];
}

CloseSignalsHeldBack::CloseSignalsHeldBack() {
  sigset_t close;
  sigemptyset(&close);
  for (const int sig : kSignals) {
    sigaddset(&close, sig);
  }
  pthread_sigmask(SIG_BLOCK, &close, &previous_);
}

CloseSignalsHeldBack::~CloseSignalsHeldBack() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace veldran
