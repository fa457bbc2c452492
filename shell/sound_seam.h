// Where the window's sounds go: a seam of its own, beside the desktop's, so
// that a window without sound (a replay checked off screen, a test) is told
// nothing of it.
#pragma once

#include "effects.h"

namespace veldran {

using sound::Effect;

class SoundSeam {
 public:
  virtual ~SoundSeam() = default;

  // Sounds an effect; `link` is the link of a chain, from 1, for the erase.
  // Returns at once, whatever the device does.
  virtual void Play(Effect effect, int link) = 0;
  // Stops whatever sounds.
  virtual void Silence() = 0;
  // 0 to 100; told once, before the first Play.
  virtual void SetVolume(int percent) = 0;
  // Whether this run starts muted whatever the settings say (--mute).
  virtual bool StartsMuted() const = 0;
};

// The seam's do-nothing twin: the window when nothing is to be heard.
class NullSound final : public SoundSeam {
 public:
  void Play(Effect, int) override {}
  void Silence() override {}
  void SetVolume(int) override {}
  bool StartsMuted() const override { return false; }
};

}  // namespace veldran
