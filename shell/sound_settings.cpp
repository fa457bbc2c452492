// The [Sound] entries: Mute, read at window creation and written back only
// when M or the settings screen switched it during the run, and Volume,
// written back only when the settings screen changed it.
#include <string>
#include <string_view>

#include "ini_profile.h"
#include "main_form.h"

namespace veldran {
namespace {

constexpr const char* kSoundSection = "Sound";

}  // namespace

// A value the game cannot read is named on standard error and left in the
// file as it is; the game then plays unmuted, at full volume.
void TFrm_Main::ReadSoundSettings(const IniText& ini, const std::string& path) {
  const auto ignored = [&](const char* key, const std::string& value, const char* expected,
                           const char* instead) {
    messages_.Remark(path + ": the entry " + key + " in [" + kSoundSection + "] reads \"" +
                     QuotableValue(value) + "\", which is not " + expected + "; the game " +
                     instead + ".");
  };
  bool mute = false;
  if (const auto value = ini.Read(kSoundSection, "Mute")) {
    const auto number = ParseProfileInteger(*value);
    if (number == 0 || number == 1) {
      mute = *number == 1;
    } else {
      ignored("Mute", *value, "0 or 1", "ignores it");
    }
  }
  if (const auto value = ini.Read(kSoundSection, "Volume")) {
    const auto number = ParseProfileInteger(*value);
    if (number && *number >= 0 && *number <= 100) {
      Sound.Volume = *number;
    } else {
      ignored("Volume", *value, "a whole number from 0 to 100", "plays at full volume");
    }
  }
  Sound.Muted = mute || sounds_.StartsMuted();
  sounds_.SetVolume(Sound.Volume);
}

void TFrm_Main::WriteSoundSettings(IniText& ini) const {
  if (Sound.MuteChosen) {
    ini.Write(kSoundSection, "Mute", *Sound.MuteChosen ? "1" : "0");
  }
  if (Chosen.volume) {
    ini.Write(kSoundSection, "Volume", std::to_string(*Chosen.volume));
  }
}

}  // namespace veldran
