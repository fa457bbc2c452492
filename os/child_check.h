// A check that may crash or hang, run where it can do neither to the game.
#pragma once

#include <chrono>
#include <functional>

namespace veldran {

enum class ChildOutcome {
  Passed,    // the check returned true
  Failed,    // it returned false
  Crashed,   // the child ended by a signal
  TimedOut,  // it did not end in time, and was killed
  NotRun,    // no child could be made; the caller decides without the check
};

// Runs `check` in a forked child, its standard output and error on /dev/null
// (what a library prints there as it fails is not the player's business),
// and waits for it `limit` at most.
ChildOutcome CheckInChild(const std::function<bool()>& check, std::chrono::milliseconds limit);

}  // namespace veldran
