// What the window hears. The events are read off what the screens and the
// field did, never asked of the rules: a watch notes the screen and the field
// as they stand when the window takes a tick or an input, and sounds what has
// changed by the time it is done with it.
#pragma once

#include <array>
#include <cstdint>

#include "shell_state.h"

namespace veldran {

class TFrm_Main;

// M mutes and unmutes the sound on every screen, unless it is one of the
// five action keys; the key capture takes it as any other key.
inline constexpr std::uint16_t kVkMute = 77;

inline constexpr int kDefaultVolume = 100;

class SoundWatch {
 public:
  // `action`: the action being run (an action bit), Action::None for a tick or a
  // key of the key configuration.
  explicit SoundWatch(TFrm_Main& form, Action action = Action::None);
  ~SoundWatch();
  SoundWatch(const SoundWatch&) = delete;
  SoundWatch& operator=(const SoundWatch&) = delete;

 private:
  struct Moment {
    TScreenMode mode;
    std::int32_t subState;
    std::int32_t subFlag;
    bool pieceActive;
    int pieceCol;
    std::int32_t blockCount;
    std::uint8_t wait;
    bool gameOver;
  };
  static Moment Take(const TFrm_Main& form);
  void HearScreens(const Moment& after);
  void HearGame(const Moment& after);

  TFrm_Main& form_;
  Action action_;
  Moment before_;
};

}  // namespace veldran
