// The life of the sound device: opened when a sound is due, fed a little
// ahead of what it plays, closed once it has run dry and half a second has
// passed without a new sound. An open device keeps its driver waking every buffer,
// even when it plays nothing, so silence costs nothing only when it is shut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "mixer.h"

namespace veldran::sound {

// Where the samples go: 16-bit mono at kSampleRate, queued and played in turn.
class AudioDevice {
 public:
  using Rewrite = std::function<std::span<const std::int16_t>(std::size_t queued)>;

  virtual ~AudioDevice() = default;
  // False when there is no device, or it cannot be had; the device has said
  // why. Plays what is queued from the start.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // Samples queued and not yet taken to be played.
  virtual std::size_t Queued() = 0;
  // Adds samples at the end of the queue. False once the device has broken.
  virtual bool Queue(std::span<const std::int16_t> samples) = 0;
  // Holds the playing back while `rewrite` runs: it is told how many samples
  // are still queued, which are dropped, and returns what to queue instead.
  // False once the device has broken.
  virtual bool Requeue(const Rewrite& rewrite) = 0;
};

// Times are milliseconds on a steady clock, samples count from the device's
// opening. Used from one thread.
class SoundPlayer {
 public:
  // Mixed ahead of the playing at most: 139 ms, so a burst of presses never
  // queues more, and a new sound cuts in at once where it is due.
  static constexpr std::size_t kAhead = 3072;
  // The queue is filled up again when it falls to this: the thread may come
  // 70 ms late before the device runs short.
  static constexpr std::size_t kRefillAt = 1536;
  // The device closes once it has played everything and this long has
  // passed since the last sound began: keys a little apart keep it open,
  // and a game left alone holds it for each landing no longer than its
  // driver's wake-ups (one a buffer) cost with a buffer twice as long and a
  // second of hold.
  static constexpr std::int64_t kQuietMs = 500;
  // ...and no sooner than this after its queue ran dry, so that the last
  // buffer it took, and whatever the sound server holds, are played out.
  static constexpr std::int64_t kDrainMs = 100;

  explicit SoundPlayer(AudioDevice& device) : device_(device) {}

  // A device that broke, or would not open again, is tried again with a
  // sound due this long after the last try, and not before: a sound server
  // that comes back is heard again, and one that stays away costs a try a
  // second at most, and nothing while no sound is due.
  static constexpr std::int64_t kRetryMs = 1000;

  // Sounds `clip` (which must outlive its playing) now, opening the device if
  // it is shut. A device that cannot be had the first time is given up for
  // the run: there is none. One that has played and then broke or will not
  // open is tried again at the first sound due kRetryMs after the last try.
  void Play(std::span<const std::int16_t> clip, std::int64_t nowMs);
  // Stops every sound and shuts the device at once.
  void Silence();
  void SetVolume(int percent) { mixer_.SetVolume(percent); }
  // Tops the queue up, or shuts a device that is done. When it wants to be
  // called again; nullopt when not before the next Play.
  std::optional<std::int64_t> Service(std::int64_t nowMs);

  bool IsOpen() const { return open_; }
  // Nothing sounds: there is no device, or it is down until a try succeeds.
  bool GaveUp() const { return gaveUp_ || downSinceMs_.has_value(); }

 private:
  // Mixes the voices from sample `from`, at most `most` samples, and no
  // further than the last voice ends.
  std::span<const std::int16_t> MixFrom(std::int64_t from, std::size_t most);
  // Starts `clip` on the open device; false when it has broken.
  bool Feed(std::span<const std::int16_t> clip);
  void Shut();
  // Shuts a device that broke at `nowMs`, to be tried again kRetryMs later.
  void Break(std::int64_t nowMs);

  AudioDevice& device_;
  Mixer mixer_;
  bool open_ = false;
  bool gaveUp_ = false;                      // no device at all: never tried again
  bool hadDevice_ = false;                   // it opened once in this run
  std::optional<std::int64_t> downSinceMs_;  // the last failed try, while down
  std::int64_t mixed_ = 0;                   // samples mixed and queued since the opening
  std::int64_t lastSoundMs_ = 0;
  std::optional<std::int64_t> dryMs_;  // when the device will have taken all it was given
  std::vector<std::int16_t> buffer_;
};

}  // namespace veldran::sound
