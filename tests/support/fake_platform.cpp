// The in-memory desktop's settings file and pictures.
#include "fake_platform.h"

#include <algorithm>
#include <cstddef>

#include <stdexcept>

#include "file_error.h"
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

// Like the real window: the first picture is taken whole, later ones only
// where they were drawn since, so a drawing the back buffer failed to note
// leaves the old pixels in `shown`.
void FakePlatform::ShowPicture(const Bitmap& picture) {
  ++handOvers;
  if (shown.Width() != picture.Width() || shown.Height() != picture.Height()) {
    shown = picture;
    return;
  }
  for (const PixelRect& r : picture.Drawn()) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      std::copy_n(picture.Pixels() + static_cast<std::size_t>(y * picture.Width() + r.x), r.w,
                  shown.Pixels() + static_cast<std::size_t>(y * shown.Width() + r.x));
    }
  }
}

int FakePlatform::RunWindow(GameWindow& window) {
  window.Create();
  return 0;
}

}  // namespace veldran::test
