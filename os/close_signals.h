// Signals that end the game: at once while there is nothing to save, the
// orderly way (the window closes and the settings are saved, as when the
// player closes it) once there is.
#pragma once

#include <csignal>

namespace veldran {

// SIGHUP (the terminal the game was started from has gone), SIGINT and
// SIGTERM, by the phase the game is in:
//
// - Starting (from construction until WindowOpens): nothing is read that
//   needs saving, so a signal ends the game at once, with the signal's
//   default action, whatever it is waiting for (a box, a display that does not
//   answer). A box's forked child goes with it (EndForkedChildrenWithTheProcess).
// - Window: the first signal asks the window to close and marks the close as
//   asked for by a signal (no one may be there to answer a box then); it wakes
//   the event wait through SDL's own handler, found in place at construction,
//   and makes WakeFd readable, for whoever saves when the event loop cannot
//   (a display that stopped answering holds it up). Whatever holds the game
//   up, it must still end: the signal starts a deadline, and the game ends
//   with that signal's default action if it is still running when the
//   deadline passes. A further signal means the same.
// - Saving (SaveBegins to SaveEnds): no signal cuts the save short. Signals
//   only start the deadline, so a save that hangs still ends.
// - Done (after SaveEnds): nothing is left to save. After a close a signal
//   asked for, further signals are the same request and only start the
//   deadline, so the exit status stays the save's; otherwise (the player's
//   close, maybe a box saying the save failed) a signal ends the game at once.
//
// A closed terminal sends two hang-ups a moment apart (the kernel's and the
// shell's), and a logout a terminate and a hang-up: none of these may cost the
// settings, which is why a second signal waits for the deadline.
//
// Make it after SDL's events are started, which is when SDL sets its handlers
// for SIGINT and SIGTERM (hold the signals back across both with
// CloseSignalsHeldBack, so none lands in between), and drop it before SDL's
// events are shut down. Dropping it gives the old handlers back, unless a
// signal has asked the game to end: the game's handling then lasts as long as
// the process. A signal the game was started with ignored (nohup) stays
// ignored; with SDL's handlers switched off by its hint, nothing changes. One
// at a time in a process: the handlers are the process's.
class CloseSignals {
 public:
  // A game still running this long after a signal in the window is taken for
  // stuck; a settings file of a megabyte saves in a fraction of a second.
  static constexpr unsigned kDeadlineSeconds = 5;

  explicit CloseSignals(unsigned deadlineSeconds = kDeadlineSeconds);
  ~CloseSignals();
  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

  // The window's event loop starts: the settings have been read.
  void WindowOpens();
  // The close writes the settings, and then has nothing left to save.
  void SaveBegins();
  void SaveEnds();

  // True once one of the signals has asked for the close.
  static bool Received();
  // Readable from the first signal in the window on (never read by the
  // game's thread); -1 when no pipe could be had.
  static int WakeFd();
};

// Blocks SIGHUP, SIGINT and SIGTERM while it lives; one that came meanwhile is
// delivered when it ends, to whichever handler is in place by then.
class CloseSignalsHeldBack {
 public:
  CloseSignalsHeldBack();
  ~CloseSignalsHeldBack();
  CloseSignalsHeldBack(const CloseSignalsHeldBack&) = delete;
  CloseSignalsHeldBack& operator=(const CloseSignalsHeldBack&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace veldran
