// A flag the handler sets and the event loop takes. The handler interrupts
// the event wait too, which does no harm: the loop waits on.
#include "continue_signal.h"

namespace veldran {
namespace {

volatile std::sig_atomic_t g_continued = 0;

void OnContinue(int) {
  g_continued = 1;
}

}  // namespace

ContinueSignal::ContinueSignal() {
  g_continued = 0;
  struct sigaction action {};
  action.sa_handler = OnContinue;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  installed_ = sigaction(SIGCONT, &action, &previous_) == 0;
}

ContinueSignal::~ContinueSignal() {
  if (installed_) {
    sigaction(SIGCONT, &previous_, nullptr);
  }
}

bool ContinueSignal::Take() {
  if (g_continued == 0) {
    return false;
  }
  g_continued = 0;
  return true;
}

}  // namespace veldran
