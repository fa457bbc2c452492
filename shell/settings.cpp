// High scores and keys: read from the settings file at window creation and
// written back when the window closes.
#include <string>

#include "file_store.h"  // FileError
#include "ini_profile.h"
#include "main_form.h"

namespace veldran {
namespace {

constexpr const char* kGameSection = "Game";
constexpr const char* kKeySection = "KeyN";
constexpr std::int32_t kDefaultHighScore = 100;
constexpr std::int32_t kDefaultHighScore2 = 50;
constexpr std::size_t kQuotedValueLimit = 40;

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

// A value from a damaged file may hold anything; show a short, printable part.
std::string Printable(const std::string& value) {
  std::string shown;
  for (unsigned char ch : value) {
    if (shown.size() >= kQuotedValueLimit) {
      shown += "...";
      break;
    }
    shown += (ch < 0x20 || ch == 0x7F) ? '?' : static_cast<char>(ch);
  }
  return shown;
}

}  // namespace

void TFrm_Main::ReadSettings() {
  const std::string path = platform_.SettingsPath();
  std::optional<std::string> text;
  try {
    text = platform_.ReadSettingsText();
  } catch (const FileError& e) {
    SettingsReadable = false;
    platform_.ShowMessage(std::string(e.what()) +
                          "\nThe game starts with its default keys and high scores and will "
                          "leave this file as it is.");
  }
  const IniText ini(text.value_or(""));

  const struct {
    const char* name;
    std::int32_t& score;
    std::int32_t fallback;
  } scores[] = {{"HighScore", HighScore, kDefaultHighScore},
                {"HighScore2", HighScore2, kDefaultHighScore2}};
  for (int mode = 0; mode < 2; ++mode) {
    const auto& entry = scores[mode];
    const std::string value =
        ini.Read(kGameSection, entry.name).value_or(std::to_string(entry.fallback));
    if (const auto number = ParseDecimalInt32(value)) {
      entry.score = *number;
      continue;
    }
    entry.score = entry.fallback;
    HighScoreKnown[mode] = false;
    platform_.ShowMessage(path + ": the entry " + entry.name + " in [" + kGameSection +
                          "] reads \"" + Printable(value) +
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
}

void TFrm_Main::FormClose() {
  if (!SettingsReadable) {
    return;
  }
  try {
    IniText ini(platform_.ReadSettingsText().value_or(""));
    if (HighScoreKnown[0]) {
      ini.Write(kGameSection, "HighScore", std::to_string(HighScore));
    }
    if (HighScoreKnown[1]) {
      ini.Write(kGameSection, "HighScore2", std::to_string(HighScore2));
    }
    for (const KeyEntry& entry : kKeyEntries) {
      ini.Write(kKeySection, entry.name, std::to_string(this->*entry.key));
    }
    platform_.WriteSettingsText(ini.Text());
  } catch (const FileError& e) {
    platform_.ShowMessage(std::string(e.what()) +
                          "\nYour high scores and keys of this session could not be saved.");
  }
}

}  // namespace veldran
