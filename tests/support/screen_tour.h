// A walk through every screen of the game, as a player would make it, with the
// clock standing still unless moved and the digits dealt from a script: every
// run draws the same pictures. The screenshots for the docs and the golden
// screen tests both take their pictures from it.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "bitmap.h"
#include "dice.h"
#include "fake_platform.h"
#include "main_form.h"
#include "manual_clock.h"
#include "text_rasterizer.h"

namespace veldran::test {

// The screens the tour shows, in the order it shows them.
inline constexpr std::array<std::string_view, 15> kTourScreens = {
    "title-page0",
    "help",
    "settings",
    "settings-volume",
    "key-config",
    "key-config-duplicate",
    "about",
    "title-page1-endless",
    "title-page1-ten-minutes",
    "game-ten-minutes",
    "game-paused",
    "settings-in-game",
    "game-over-high-score",
    "title-page0-rebound",
    "key-config-rebound",
};

class ScreenTour {
 public:
  using Camera = std::function<void(std::string_view name, const Bitmap& picture)>;

  // `font` must outlive the tour; the settings file is absent, so every
  // picture shows the default keys, and the high scores the tour sets. The
  // texts are in `language`, a code of LanguageCodes.
  ScreenTour(TextRasterizer& font, Bitmap tileSheet, std::string_view language = kJapanese);

  // Calls `camera` with each screen of kTourScreens, in that order. Throws
  // std::runtime_error when the game does not go where the tour expects.
  void Run(const Camera& camera);

 private:
  void TenMinuteGame();
  void EndlessGameToTheEnd();
  void DropInColumn(int col);
  void TickUntil(const std::function<bool()>& done);
  void PressKey(char key);
  // A key as the platform hands it to the window, pressed and let go.
  void Key(std::uint16_t code);
  void RoundTheOwnScreens();
  void ReboundKeys();
  void Shoot(std::string_view name);

  FakePlatform platform_;
  ManualClock clock_;
  RepeatableRandom chance_{20'020'801};
  ScriptedRandom digits_{chance_};
  TFrm_Main form_;
  const Camera* camera_ = nullptr;
  std::size_t shot_ = 0;
};

}  // namespace veldran::test
