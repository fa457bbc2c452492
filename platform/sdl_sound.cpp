// SDL's audio behind the sound thread.
#include "sdl_sound.h"

#include <string>
#include <system_error>

#include "effects.h"
#include "standard_error.h"

namespace veldran {
namespace {

// SDL counts its queue in bytes, the callers here in samples: 2048 queued bytes are 1024 samples.
constexpr std::size_t kSampleBytes = sizeof(std::int16_t);

void SayNoSound(const std::string& why) {
  SayOnStandardError("no sound: " + why + "; the game plays on without it");
}

}  // namespace

bool SdlAudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    SayNoSound(SDL_GetError());
    return false;
  }
  // Marked before the device is tried, so that the Close on the failure path below ends the
  // subsystem too.
  subsystem_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = sound::kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  // SDL converts to whatever the device takes: the queue holds our format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) {
    SayNoSound(std::string("the sound device cannot be opened: ") + SDL_GetError());
    Close();
    return false;
  }
  // SDL opens a device paused; without this the queue would fill and nothing would sound.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

// The device goes before the subsystem it runs on. Each step clears its own mark, so a second
// call, such as the destructor's after an explicit Close, does nothing.
void SdlAudioDevice::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
}

std::size_t SdlAudioDevice::Queued() {
  return SDL_GetQueuedAudioSize(device_) / kSampleBytes;
}

// Only a stopped device counts as lost; a paused one still takes samples.
bool SdlAudioDevice::Working() {
  if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED) {
    return true;
  }
  SayNoSound("the sound device went away");
  return false;
}

bool SdlAudioDevice::Queue(std::span<const std::int16_t> samples) {
  if (!Working()) {
    return false;
  }
  if (SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size_bytes())) < 0) {
    SayNoSound(std::string("the sound device fails: ") + SDL_GetError());
    return false;
  }
  return true;
}

// SDL's lock holds its audio thread off the queue, which it would otherwise
// take from between the count and the new samples.
bool SdlAudioDevice::Requeue(const Rewrite& rewrite) {
  if (!Working()) {
    return false;
  }
  SDL_LockAudioDevice(device_);
  // Counted before the clearing, which would leave 0: with 600 samples still unplayed, `rewrite`
  // is told 600 and its answer replaces them.
  const std::size_t queued = Queued();
  SDL_ClearQueuedAudio(device_);
  const auto samples = rewrite(queued);
  const int status =
      SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size_bytes()));
  // Released before the failure is reported, so the audio thread never waits on standard error.
  SDL_UnlockAudioDevice(device_);
  if (status < 0) {
    SayNoSound(std::string("the sound device fails: ") + SDL_GetError());
    return false;
  }
  return true;
}

void SdlSound::Play(Effect effect, int link) {
  if (stopped_) {
    return;
  }
  if (!thread_) {
    // The audio's news of devices would only wake the window's loop.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
    try {
      thread_ = std::make_unique<sound::SoundThread>(std::make_unique<SdlAudioDevice>());
    } catch (const std::system_error& e) {
      SayNoSound(std::string("the sound cannot start: ") + e.what());
      // A failed start is final: later sounds return at the top, without another try or another
      // message.
      stopped_ = true;
      return;
    }
    // A volume set before the first sound was only remembered; the new thread gets it ahead of its
    // first clip.
    thread_->SetVolume(volume_);
  }
  thread_->Play(sound::ClipIndex(effect, link));
}

void SdlSound::Silence() {
  if (thread_) {
    thread_->Silence();
  }
}

void SdlSound::SetVolume(int percent) {
  volume_ = percent;
  if (thread_) {
    thread_->SetVolume(percent);
  }
}

void SdlSound::Stop() {
  // Without this mark a later Play would find no thread and start a new one.
  stopped_ = true;
  thread_.reset();
}

}  // namespace veldran
