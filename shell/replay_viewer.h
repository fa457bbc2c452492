// A recorded game shown in the window at its own pace, as it was played,
// marked as a replay. Nothing is written: no settings, no high score, no
// replay of the replay.
#pragma once

#include "digit_dice.h"
#include "game_window.h"
#include "main_form.h"
#include "replay.h"
#include "replay_player.h"

namespace veldran {

class ReplayViewer final : public GameWindow {
 public:
  // `replay` must outlive the viewer.
  ReplayViewer(ShellPlatform& platform, const Replay& replay);

  void PrepareFirstScreen(TextRasterizer& font) const override;
  void Create() override;
  const Bitmap& Picture() const override { return form_.Picture(); }
  bool WantsTicks() const override { return !paused_ && !quit_; }
  // One tick of the recorded game; once it is over, its last picture stays
  // for the game-over pause, and then the viewer asks to be closed.
  void Tick() override;
  // Pause (or a pad's Start) stops the replay and goes on with it; Escape
  // ends it. Nothing else does anything.
  void KeyPressed(std::uint16_t key, bool repeat) override;
  void KeyReleased() override {}
  void FocusLost() override {}
  void PadPressed(PadInput input) override;
  void PadReleased() override {}
  void PadLost() override {}
  DisplaySettings DisplayChoice() const override { return form_.DisplayChoice(); }
  void FullscreenToggled(bool) override {}
  bool WantsToQuit() const override { return quit_; }
  bool Close() override { return true; }

  // The sounds of the game shown go there; M mutes them and back.
  void HearWith(SoundSeam& sounds) { form_.Sounds = &sounds; }
  bool Paused() const { return paused_; }
  const TFrm_Main& Window() const { return form_; }

 private:
  ReplayClock clock_;
  DigitDice dice_;
  TFrm_Main form_;
  ReplayDriver driver_;
  bool paused_ = false;
  bool quit_ = false;
  int afterTicks_ = 0;  // ticks shown since the recorded game ended
};

}  // namespace veldran
