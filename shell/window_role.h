// What a window is made for, chosen when it is made and kept for its life:
// to be played, played and recorded, watched as a replay, or run off screen
// to check a replay.
#pragma once

namespace veldran {

class ReplayRecorder;

class WindowRole {
 public:
  // A game for the player, as the game has always been.
  static constexpr WindowRole Play() { return WindowRole(nullptr, true, false); }
  // A game for the player, each game kept as a replay through `recorder`,
  // which must outlive the window.
  static constexpr WindowRole PlayAndRecord(ReplayRecorder& recorder) {
    return WindowRole(&recorder, true, false);
  }
  // A recorded game shown in the window, its panel marked as a replay.
  static constexpr WindowRole Watch() { return WindowRole(nullptr, true, true); }
  // A recorded game played off screen: the window's rules, no pictures.
  static constexpr WindowRole Verify() { return WindowRole(nullptr, false, false); }

  ReplayRecorder* Recorder() const { return recorder_; }
  bool Draws() const { return draws_; }
  bool MarksReplay() const { return marksReplay_; }

 private:
  constexpr WindowRole(ReplayRecorder* recorder, bool draws, bool marksReplay)
      : recorder_(recorder), draws_(draws), marksReplay_(marksReplay) {}

  ReplayRecorder* recorder_;
  bool draws_;
  bool marksReplay_;
};

}  // namespace veldran
