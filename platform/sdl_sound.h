// The game's sounds through SDL's own audio: a queued device of 16-bit mono
// samples, opened, fed and closed on the sound thread alone, which starts
// with the first sound of the run. Until then there is no thread and no
// audio at all: a muted game, and --verify-replay, never touch it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "sound_player.h"
#include "sound_seam.h"
#include "sound_thread.h"

namespace veldran {

// SDL's device, as the sound thread uses it. SDL's audio starts with each
// opening and ends with each close: some drivers keep a thread of their own
// polling for new devices while it runs.
class SdlAudioDevice final : public sound::AudioDevice {
 public:
  // SDL's device buffer: 23 ms at 22050 Hz, and SDL's audio thread wakes 43
  // times a second while the device is open. A new sound goes into the next
  // buffer SDL takes; a sound server holds about one buffer more (SDL asks
  // PulseAudio for that much latency), so a key is heard within about two
  // buffers: 46 ms at most, where 1024-sample buffers took up to 93.
  static constexpr Uint16 kBufferSamples = 512;

  SdlAudioDevice() = default;
  ~SdlAudioDevice() override { Close(); }
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // A device that cannot be had, or breaks, is said so on standard error,
  // once until it opens again; then that the sound is back.
  bool Open() override;
  void Close() override;
  std::size_t Queued() override;
  bool Queue(std::span<const std::int16_t> samples) override;
  bool Requeue(const Rewrite& rewrite) override;

 private:
  // False, after saying so, once SDL has given the device up (it was
  // unplugged, or its server went away).
  bool Working();
  void SayNoSound(const std::string& why);

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  bool down_ = false;   // it has said there is no sound
  std::string driver_;  // the one that opened first
};

class SdlSound final : public SoundSeam {
 public:
  SdlSound() = default;
  ~SdlSound() override { Stop(); }
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  // --mute.
  void SetStartsMuted(bool muted) { startsMuted_ = muted; }
  // Silences the device and ends the thread; nothing sounds after it. Waits
  // a moment at most for a thread stuck in the device.
  void Stop();

  // From the window's thread, which must have SDL's events running.
  void Play(Effect effect, int link) override;
  void Silence() override;
  void SetVolume(int percent) override;
  bool StartsMuted() const override { return startsMuted_; }

 private:
  bool startsMuted_ = false;
  bool stopped_ = false;
  int volume_ = 100;
  std::unique_ptr<sound::SoundThread> thread_;
};

}  // namespace veldran
