// The save at a close signal, even while the display holds the game's thread.
//
// A display that stops answering (a frozen compositor, a stopped X server)
// holds the game's thread inside a display call for as long as it likes, and
// with it the close that a signal asked for. The settings and the replay need
// no display, so a thread of its own saves them then: the rescue. It may take
// the window only while the game's thread is inside a display call, where
// every handler has left the window whole (the event wait, the hand-over of a
// finished picture): the game's thread holds the window at all other times,
// and lets go of it for the length of a DisplayCall.
#pragma once

#include <functional>
#include <memory>

namespace veldran {

class CloseRescue {
 public:
  // Made on the game's thread, which holds the window from now on. `save`
  // runs on the rescue's thread, with the window taken, when a close signal
  // has come and the game's thread has not begun its own close within a
  // moment; it says whether the settings were saved, and the process then
  // ends with that status. After the game's own close following a signal,
  // the rescue ends the process too, with the save's status, if it has not
  // ended by itself within a moment: what is left (SDL's goodbyes to the
  // display) may never return.
  explicit CloseRescue(std::function<bool()> save);
  ~CloseRescue();
  CloseRescue(const CloseRescue&) = delete;
  CloseRescue& operator=(const CloseRescue&) = delete;

  // The game's thread begins its own close. False when the rescue has begun
  // it already: the game's thread must then wait for the end.
  bool SaveTaken();
  // The game's own close is done; `saved` as `save` would have said.
  void Saved(bool saved);

  struct State;

 private:
  State* state_;  // left to the process's end once a signal has come
};

// A stretch of the game's thread in which it talks to the display only, with
// the window whole: the rescue may take the window meanwhile. Nothing without
// a CloseRescue; nested ones count as one.
class DisplayCall {
 public:
  DisplayCall();
  ~DisplayCall();
  DisplayCall(const DisplayCall&) = delete;
  DisplayCall& operator=(const DisplayCall&) = delete;
};

}  // namespace veldran
