// A whole game window in memory: the test-support desktop, with its settings
// file as a string and its box font, a manual clock and scripted dice.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "box_font.h"
#include "dice.h"
#include "fake_platform.h"
#include "main_form.h"
#include "manual_clock.h"
#include "pictures.h"

namespace veldran::test {

class ShellTest : public ::testing::Test {
 protected:
  // A window made with these sources of its language (Japanese unless told).
  explicit ShellTest(LanguageSources languages = {})
      : form{platform, clock, random, WindowRole::Play(), languages} {}
  // A window heard through `sounds`, which must outlive it.
  explicit ShellTest(SoundSeam& sounds)
      : form{{platform, sounds}, clock, random, WindowRole::Play()} {}

  void Create() { form.FormCreate(); }
  std::string SettingsPath() { return platform.SettingsPath(); }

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

  FakePlatform platform;
  ManualClock clock;
  ScriptedRandom random;
  TFrm_Main form;
};

}  // namespace veldran::test
