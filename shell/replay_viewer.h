// A recorded game shown in the window at its own pace, or faster, as it was
// played, marked as a replay. Nothing is written: no settings, no high score,
// no replay of the replay.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "digit_dice.h"
#include "game_window.h"
#include "main_form.h"
#include "replay.h"
#include "replay_driver.h"

namespace veldran {

// The paces a replay can be watched at, in ticks a frame.
inline constexpr int kReplaySpeeds[] = {1, 2, 4, 8};
// Inputs applied in one frame at the most: a file may claim any number of
// them at one tick, and the window must go on answering meanwhile.
inline constexpr std::size_t kReplayInputsPerFrame = 10'000;
// What Page Down and Page Up jump by.
inline constexpr std::uint32_t kReplaySeekTicks = 10 * 1000 / kTickPeriodMs;

class ReplayViewer final : public GameWindow {
 public:
  // `replay` must outlive the viewer; `languages` are the window's. The
  // desktop's sound hears the game shown.
  ReplayViewer(Desktop desktop, const Replay& replay, const LanguageSources& languages = {});

  void PrepareFirstScreen(TextRasterizer& font) const override;
  void Create() override;
  const Bitmap& Picture() const override { return form_->Picture(); }
  std::uint32_t QuietTicks() const override { return paused_ || quit_ ? kNoTicks : 0; }
  // One frame: the recorded game's next ticks at the pace chosen, drawn once.
  // Once the game is over its last picture stays for the game-over pause,
  // and then the viewer asks to be closed. Frames are not made up for.
  void Tick(std::uint32_t due = 1, std::uint32_t lateMs = 0) override;
  // Pause (or a pad's Start) stops the replay and goes on with it; Escape
  // ends it; the arrows right and left (or the pad's) make it faster and
  // slower; M mutes its sound and back. Page Down and Page Up jump ten
  // seconds on and back, Home back to the start; while paused, '.' plays on
  // to the next piece's entry and ',' goes back to the one before. Nothing
  // else does anything.
  void KeyPressed(std::uint16_t key, bool repeat) override;
  void KeyReleased(std::uint16_t) override {}
  void FocusLost() override {}
  void Continued() override {}
  // A replay playing is watched as a game is played.
  bool KeepsScreenAwake() const override { return !paused_ && !verdict_; }
  void PadPressed(PadInput input) override;
  void PadReleased(PadInput) override {}
  void PadLost() override {}
  DisplaySettings DisplayChoice() const override { return form_->DisplayChoice(); }
  void FullscreenToggled(bool) override {}
  bool WantsToQuit() const override { return quit_; }
  // False when the game went otherwise than recorded (said on standard error
  // when it was found), which makes the exit status 1.
  bool Close() override { return !(verdict_ && verdict_->desyncTick); }

  bool Paused() const { return paused_; }
  void SetMuted(bool muted) { form_->Sound.Muted = muted; }
  // A game watched inside a window plays by that window's choices of this
  // run, not by what the settings file says: its volume and the play
  // information, kept through every seek.
  void FollowChoices(int volume, bool playInfo);
  int Speed() const { return kReplaySpeeds[speed_]; }
  const TFrm_Main& Window() const { return *form_; }
  // The ticks the game shown has run.
  std::uint32_t Ticks() const { return driver_->Ticks(); }

  // Shows the game as it stood after `ticks` ticks (or at its end, if that
  // comes first), silently: on from here, or back by playing it again from
  // its start, so the picture is the very one that tick showed.
  void SeekTo(std::uint32_t ticks);
  // The ticks after which a new piece had entered the board, found by
  // playing the game off screen once, when first asked for.
  const std::vector<std::uint32_t>& PieceEntries();

 private:
  void Restart();
  void ApplyChoices();
  void Show();
  void ChangeSpeed(int step);

  Desktop desktop_;
  const Replay& replay_;
  LanguageSources languages_;
  GameMessages& messages_;
  NullMessages quiet_;
  ReplayClock clock_;
  DigitDice dice_;
  std::optional<TFrm_Main> form_;
  std::optional<ReplayDriver> driver_;
  std::optional<std::vector<std::uint32_t>> entries_;
  struct Choices {
    int volume;
    bool playInfo;
  };
  std::optional<Choices> choices_;
  bool paused_ = false;
  bool quit_ = false;
  std::size_t speed_ = 0;                 // in kReplaySpeeds
  std::optional<ReplayVerdict> verdict_;  // once the recorded game is over
  int afterTicks_ = 0;                    // frames shown since the recorded game ended
};

}  // namespace veldran
