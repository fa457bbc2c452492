// SDL's audio behind the sound thread.
#include "sdl_sound.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "effects.h"
#include "standard_error.h"

namespace veldran {
namespace {

// SDL counts its queue in bytes, the callers here in samples: 2048 queued bytes are 1024 samples.
constexpr std::size_t kSampleBytes = sizeof(std::int16_t);

void SayNoSoundBecause(const std::string& why) {
  SayOnStandardError("no sound: " + why + "; the game plays on without it");
}

// For the end-to-end tests, which judge what the game played by what it
// queued, whatever a busy machine made of the timing: with VELDRAN_SOUND_LOG
// naming a file, one line is added to it for each sound the thread takes,
// "MS NAME" (MS on the monotonic clock), with " unheard" while there is no
// device, and "MS silence" for each silence (the mute).
sound::SoundThread::Taken SoundLog() {
  const char* path = std::getenv("VELDRAN_SOUND_LOG");
  if (path == nullptr || *path == '\0') {
    return {};
  }
  std::shared_ptr<std::FILE> file(std::fopen(path, "a"), [](std::FILE* f) {
    if (f != nullptr) {
      std::fclose(f);
    }
  });
  if (!file) {
    return {};
  }
  return [file](std::optional<int> clip, bool sounds) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    const std::string_view name = clip ? sound::ClipName(*clip) : "silence";
    sounds = sounds || !clip;
    std::fprintf(file.get(), "%lld %.*s%s\n", static_cast<long long>(ms),
                 static_cast<int>(name.size()), name.data(), sounds ? "" : " unheard");
    std::fflush(file.get());
  };
}

}  // namespace

void SdlAudioDevice::SayNoSound(const std::string& why) {
  if (!down_) {
    SayNoSoundBecause(why);
    down_ = true;
  }
}

// The driver that worked the first time is the one tried ever after: once
// its server has gone away, SDL would otherwise fall back on another (ALSA's,
// which talks on standard error at each try without a card).
bool SdlAudioDevice::Open() {
  if (SDL_AudioInit(driver_.empty() ? nullptr : driver_.c_str()) < 0) {
    SayNoSound(SDL_GetError());
    return false;
  }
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
  SDL_PauseAudioDevice(device_, 0);
  if (driver_.empty()) {
    driver_ = SDL_GetCurrentAudioDriver();
  }
  if (down_) {
    SayOnStandardError("the sound is back");
    down_ = false;
  }
  return true;
}

void SdlAudioDevice::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_) {
    SDL_AudioQuit();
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
      thread_ = std::make_unique<sound::SoundThread>(std::make_unique<SdlAudioDevice>(),
                                                     sound::SoundThread::kStopWait, SoundLog());
    } catch (const std::system_error& e) {
      SayNoSoundBecause(std::string("the sound cannot start: ") + e.what());
      stopped_ = true;
      return;
    }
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
