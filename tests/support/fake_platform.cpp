// The in-memory desktop's settings file and pictures.
#include "fake_platform.h"

#include <stdexcept>

#include "file_store.h"  // FileError
#include "main_form.h"

namespace veldran::test {

std::string FakePlatform::TileSheetPath() {
  return programDir + kTileSheetName;
}

std::string FakePlatform::SettingsPath() {
  return programDir + kSettingsName;
}

Bitmap FakePlatform::LoadBitmap(const std::string& path) {
  loadedPaths.push_back(path);
  if (!tileSheetError.empty()) {
    throw std::runtime_error(tileSheetError);
  }
  return tileSheet;
}

std::optional<std::string> FakePlatform::ReadSettingsText() {
  ++settingsReads;
  if (!readError.empty()) {
    throw FileError("cannot read " + SettingsPath() + ": " + readError);
  }
  return settings;
}

void FakePlatform::WriteSettingsText(std::string_view text) {
  if (!writeError.empty()) {
    throw FileError("cannot write " + SettingsPath() + ": " + writeError);
  }
  settings = std::string(text);
  ++settingsWrites;
}

void FakePlatform::ShowPicture(const Bitmap& picture) {
  ++handOvers;
  shown = picture;
}

int FakePlatform::RunWindow(GameWindow& window) {
  window.Create();
  return 0;
}

}  // namespace veldran::test
