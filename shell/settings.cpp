// High scores and keys: read from the settings file at window creation and
// written back when the window closes.
#include <optional>
#include <string>
#include <string_view>

#include "file_error.h"
#include "ini_profile.h"
#include "main_form.h"
#include "profile_encoding.h"

namespace veldran {
namespace {

constexpr const char* kGameSection = "Game";
constexpr const char* kKeySection = "KeyN";
constexpr const char* kDisplaySection = "Display";
constexpr std::int32_t kDefaultHighScore = 100;
constexpr std::int32_t kDefaultHighScore2 = 50;

struct KeyEntry {
  const char* name;
  std::uint16_t TFrm_Main::*key;
  std::uint16_t fallback;
};

constexpr KeyEntry kKeyEntries[] = {
    {"Left", &TFrm_Main::KeyLeft, kDefaultKeyLeft},
    {"Down", &TFrm_Main::KeyDown, kDefaultKeyDown},
    {"Right", &TFrm_Main::KeyRight, kDefaultKeyRight},
    {"Rotate", &TFrm_Main::KeyRotate, kDefaultKeyRotate},
    {"Down2", &TFrm_Main::KeyDown2, kDefaultKeyDown2},
};

}  // namespace

// A file in UTF-16 is edited as UTF-8 and written back in UTF-16; one that
// claims an encoding it does not hold is not read, and so never written.
void TFrm_Main::ReadSettings() {
  const std::string path = files_.SettingsPath();
  constexpr const char* kLeftAlone =
      "\nThe game starts with its default keys and high scores and will leave this file as it "
      "is.";
  ProfileText profile;
  try {
    profile = DecodeProfile(files_.ReadSettingsText().value_or(""));
  } catch (const FileError& e) {
    SettingsReadable = false;
    messages_.ShowMessage(e.what() + std::string(kLeftAlone));
  } catch (const EncodingError& e) {
    SettingsReadable = false;
    messages_.ShowMessage(path + ": " + e.what() + "." + kLeftAlone);
  }
  const IniText ini(std::move(profile.text));

  const struct {
    const char* name;
    std::int32_t& score;
    std::int32_t fallback;
  } scores[] = {{"HighScore", HighScore, kDefaultHighScore},
                {"HighScore2", HighScore2, kDefaultHighScore2}};
  for (std::size_t mode = 0; mode < 2; ++mode) {
    const auto& entry = scores[mode];
    const std::string value =
        ini.Read(kGameSection, entry.name).value_or(std::to_string(entry.fallback));
    if (const auto number = ParseDecimalInt32(value)) {
      entry.score = *number;
      continue;
    }
    entry.score = entry.fallback;
    HighScoreKnown[mode] = false;
    messages_.ShowMessage(path + ": the entry " + entry.name + " in [" + kGameSection +
                          "] reads \"" + QuotableValue(value) +
                          "\", which is not a whole number. The game keeps the entry as it is "
                          "until you set a new high score in that mode.");
  }

  for (const KeyEntry& entry : kKeyEntries) {
    std::int32_t number = entry.fallback;
    if (const auto value = ini.Read(kKeySection, entry.name)) {
      number = ParseProfileInteger(*value).value_or(entry.fallback);
    }
    this->*entry.key = static_cast<std::uint16_t>(number);
  }
  ReadDisplaySettings(ini, path);
  ReadSoundSettings(ini, path);
  // Until the platform tells how the window opened.
  Shown = {Display.scale.value_or(ScaleRequest::Auto()), Display.fullscreen.value_or(false)};
}

namespace {

// 0 or 1, as the profile's integer read takes them; nullopt for anything else.
std::optional<bool> ParseSwitch(std::string_view value) {
  const auto number = ParseProfileInteger(value);
  if (number == 0 || number == 1) {
    return *number == 1;
  }
  return std::nullopt;
}

}  // namespace

// The entries that go beyond the high scores and keys. They are the player's
// own: a value the game cannot read is named on standard error and left as it
// is, and only a full-screen switch made in the game is ever written back.
void TFrm_Main::ReadDisplaySettings(const IniText& ini, const std::string& path) {
  const auto ignored = [&](const char* section, const char* key, const std::string& value,
                           const char* expected) {
    messages_.Remark(path + ": the entry " + key + " in [" + section + "] reads \"" +
                     QuotableValue(value) + "\", which is not " + expected +
                     "; the game ignores it.");
  };
  if (const auto value = ini.Read(kDisplaySection, "Scale")) {
    Display.scale = ParseScale(*value);
    if (!Display.scale) {
      ignored(kDisplaySection, "Scale", *value, "1, 2, 3, 4 or auto");
    }
  }
  if (const auto value = ini.Read(kDisplaySection, "Fullscreen")) {
    Display.fullscreen = ParseSwitch(*value);
    if (!Display.fullscreen) {
      ignored(kDisplaySection, "Fullscreen", *value, "0 or 1");
    }
  }
  // Written only when changed on the settings screen: otherwise the
  // player's own choice, kept as they wrote it.
  std::optional<std::string_view> language;
  if (const auto value = ini.Read(kDisplaySection, "Language")) {
    language = ParseLanguage(*value);
    if (!language) {
      ignored(kDisplaySection, "Language", *value, LanguageChoices().c_str());
    }
  }
  TextLanguage = languages_.With(language);
  if (const auto value = ini.Read(kGameSection, "PauseOnFocusLoss")) {
    const auto on = ParseSwitch(*value);
    PauseOnFocusLoss = on.value_or(true);
    if (!on) {
      ignored(kGameSection, "PauseOnFocusLoss", *value, "0 or 1");
    }
  }
}

bool TFrm_Main::FormClose() {
  FinishRecording();  // a game left by closing the window is kept, unfinished
  // A finished game still on show has its score; a close during the pause
  // must not lose it.
  if (IsPlayMode(FMode) && PzlField.FGameOver) {
    UpdateHighScore();
  }
  if (!SettingsReadable) {
    return true;
  }
  try {
    ProfileText profile = DecodeProfile(files_.ReadSettingsText().value_or(""));
    IniText ini(std::move(profile.text));
    if (HighScoreKnown[0]) {
      ini.Write(kGameSection, "HighScore", std::to_string(HighScore));
    }
    if (HighScoreKnown[1]) {
      ini.Write(kGameSection, "HighScore2", std::to_string(HighScore2));
    }
    for (const KeyEntry& entry : kKeyEntries) {
      ini.Write(kKeySection, entry.name, std::to_string(this->*entry.key));
    }
    if (FullscreenChosen) {
      ini.Write(kDisplaySection, "Fullscreen", *FullscreenChosen ? "1" : "0");
    }
    if (Chosen.language) {
      ini.Write(kDisplaySection, "Language", std::string(*Chosen.language));
    }
    if (Chosen.scale) {
      ini.Write(kDisplaySection, "Scale",
                Chosen.scale->automatic ? "auto" : std::to_string(Chosen.scale->factor));
    }
    if (Chosen.pauseOnFocusLoss) {
      ini.Write(kGameSection, "PauseOnFocusLoss", *Chosen.pauseOnFocusLoss ? "1" : "0");
    }
    WriteSoundSettings(ini);
    profile.text = ini.Text();
    files_.WriteSettingsText(EncodeProfile(profile));
    return true;
  } catch (const FileError& e) {
    messages_.ShowMessage(std::string(e.what()) +
                          "\nYour high scores and keys of this session could not be saved.");
  } catch (const EncodingError& e) {
    messages_.ShowMessage(files_.SettingsPath() + ": " + e.what() +
                          ".\nYour high scores and keys of this session could not be saved.");
  }
  return false;
}

}  // namespace veldran
