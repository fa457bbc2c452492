// Signals that end the game the orderly way: the window closes and the settings
// are saved, as when the player closes it.
#pragma once

namespace veldran {

// SDL turns SIGINT and SIGTERM into SDL_QUIT. While this object lives, SIGHUP
// (the terminal the game was started from has gone) does the same, and the
// event loop can tell a close asked for by a signal from the player's own: no
// one may be there to answer a box then. A second signal while the first is
// still being answered (a box of the game's waits on the player) ends the game
// at once, with the signal's default action.
//
// Make it after SDL's video is started, which is when SDL sets its handlers,
// and drop it before SDL is shut down. A signal the game was started with
// ignored (nohup) stays ignored; with SDL's handlers switched off by its hint,
// nothing changes.
class CloseSignals {
 public:
  CloseSignals();
  ~CloseSignals();
  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

  // True once one of the signals has asked for the close.
  static bool Received();
};

}  // namespace veldran
