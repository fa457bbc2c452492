// A whole game window in memory: fake desktop, hand-made clock and dice, and a
// box font whose character cells are solid, so text positions can be checked
// to the pixel.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "file_store.h"
#include "main_form.h"
#include "text_layout.h"

namespace veldran::testing {

class ManualClock : public Clock {
 public:
  double Now() const override { return now; }
  void AdvanceSeconds(double seconds) { now += seconds / 86400.0; }
  double now = 1000.0;
};

// Draws the given digit indices in turn, then zeros.
class ScriptedRandom : public RandomSource {
 public:
  std::uint8_t DrawDigitIndex() override {
    if (draws.empty()) {
      return 0;
    }
    const std::uint8_t next = draws.front();
    draws.pop_front();
    return next;
  }
  std::deque<std::uint8_t> draws;
};

// Solid cells: a full-width character is one em wide, a half-width one half.
class BoxFont : public TextRasterizer {
 public:
  TextMask Render(std::string_view utf8, int points) override {
    const int em = CellHeightForPoints(points);
    int halves = 0;
    for (const char32_t c : DecodeUtf8(utf8)) {
      halves += IsFullWidth(c) ? 2 : 1;
    }
    TextMask mask;
    mask.width = CellOffset(halves, em);
    mask.height = em;
    mask.coverage.assign(static_cast<std::size_t>(mask.width) * mask.height, 255);
    return mask;
  }
};

// A box font that keeps a note of every text asked of it, with its size, in
// the order drawn. With `only` set it draws just that text at that size and
// leaves every other one empty, so a test can find where exactly it went: the
// boxes of two texts of the same length cannot be told apart otherwise.
class RecordingBoxFont : public BoxFont {
 public:
  using Drawn = std::pair<std::string, int>;  // text, points

  TextMask Render(std::string_view utf8, int points) override {
    Drawn drawn{std::string(utf8), points};
    const bool skip = only.has_value() && *only != drawn;
    texts.push_back(std::move(drawn));
    return skip ? TextMask{} : BoxFont::Render(utf8, points);
  }

  std::vector<Drawn> texts;
  std::optional<Drawn> only;
};

inline Bitmap MakeTileSheet(int tiles = 8) {
  Bitmap sheet(tiles * kTileSize, kTileSize);
  for (int t = 0; t < tiles; ++t) {
    for (int y = 0; y < kTileSize; ++y) {
      for (int x = 0; x < kTileSize; ++x) {
        // Each tile its own colour, with a dot in its top-left pixel.
        sheet.SetPixel(t * kTileSize + x, y, (x == 0 && y == 0) ? 0x123456 : 0x101010 * t + 0x0A);
      }
    }
  }
  return sheet;
}

// "" when the two pictures are the same, else where they first differ, so a
// failed comparison of whole screens says which pixel to look at.
inline std::string FirstDifference(const Bitmap& got, const Bitmap& want) {
  if (got.Width() != want.Width() || got.Height() != want.Height()) {
    return "size " + std::to_string(got.Width()) + " x " + std::to_string(got.Height()) +
           ", want " + std::to_string(want.Width()) + " x " + std::to_string(want.Height());
  }
  for (int y = 0; y < got.Height(); ++y) {
    for (int x = 0; x < got.Width(); ++x) {
      if (got.Pixel(x, y) != want.Pixel(x, y)) {
        char text[80];
        std::snprintf(text, sizeof text, "(%d, %d) is %06X, want %06X", x, y, got.Pixel(x, y),
                      want.Pixel(x, y));
        return text;
      }
    }
  }
  return "";
}

class FakePlatform : public ShellPlatform {
 public:
  InstanceGuard TakeInstanceGuard(std::string_view) override { return {GuardOutcome::Taken, {}}; }
  void ReleaseInstanceGuard() override {}
  std::string ProgramDir() override { return programDir; }
  std::string TileSheetPath() override { return programDir + kTileSheetName; }
  std::string SettingsPath() override { return programDir + kSettingsName; }
  bool FileExists(const std::string&) override { return true; }
  std::optional<std::string> ReadSettingsText() override { return ReadWholeFile(SettingsPath()); }
  void WriteSettingsText(std::string_view text) override {
    WriteFileAtomically(SettingsPath(), text);
  }
  int RunWindow(GameWindow& window) override {
    window.Create();
    return 0;
  }
  Bitmap LoadBitmap(const std::string& path) override {
    loadedPaths.push_back(path);
    if (!tileSheetError.empty()) {
      throw std::runtime_error(tileSheetError);
    }
    return tileSheet;
  }
  TextRasterizer& Font() override { return font; }
  // Like the real window: the first picture is taken whole, later ones only
  // where they were drawn since, so a drawing the back buffer failed to note
  // leaves the old pixels in `shown`.
  void ShowPicture(const Bitmap& picture) override {
    ++handOvers;
    if (shown.Width() != picture.Width() || shown.Height() != picture.Height()) {
      shown = picture;
      return;
    }
    for (const PixelRect& r : picture.Drawn()) {
      for (int y = r.y; y < r.y + r.h; ++y) {
        std::copy_n(picture.Pixels() + static_cast<std::size_t>(y) * picture.Width() + r.x, r.w,
                    shown.Pixels() + static_cast<std::size_t>(y) * shown.Width() + r.x);
      }
    }
  }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }

  std::string programDir = "/nonexistent/veldran/";
  Bitmap tileSheet = MakeTileSheet();
  std::string tileSheetError;
  std::vector<std::string> loadedPaths;
  BoxFont font;
  int handOvers = 0;
  Bitmap shown;  // what the window shows
  std::vector<std::string> messages;
};

// A created window whose program folder is a fresh temporary directory.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests have slashes
    dir_ = std::filesystem::temp_directory_path() /
           ("veldran-shell-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    platform.programDir = dir_.string() + "/";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Create() { form.FormCreate(); }
  std::string SettingsPath() const { return (dir_ / kSettingsName).string(); }

  // Runs `ticks` timer ticks.
  void Tick(int ticks = 1) {
    for (int i = 0; i < ticks; ++i) {
      form.Tmr_TimerTimer();
    }
  }
  void Press(std::uint16_t key) {
    form.FormKeyDown(key);
    form.FormKeyUp();
  }
  // From the title's first page to a running game of the chosen mode.
  void StartGame(bool tenMinutes) {
    form.Btn_RotateClick();
    if (tenMinutes) {
      form.Btn_DownClick();
    }
    form.Btn_RotateClick();
  }

  std::filesystem::path dir_;
  FakePlatform platform;
  ManualClock clock;
  ScriptedRandom random;
  TFrm_Main form{platform, clock, random};
};

}  // namespace veldran::testing
