// The game's sound effects as a few numbers each: every clip is a handful of
// tones, each a wave gliding from one pitch to another under a quick attack
// and an exponential decay. tools/make_sounds turns them into samples.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "effects.h"

namespace veldran::sound {

enum class Wave {
  Sine,
  Triangle,  // odd harmonics falling fast: soft and woody
  Square,    // odd harmonics falling slowly: bright, the old consoles' voice
  Noise,     // white noise through a low-pass whose corner glides as a pitch would
};

struct Tone {
  Wave wave;
  double fromHz;  // pitch (or, for noise, the low-pass corner) at the start...
  double toHz;    // ...and at the end, gliding evenly in musical steps
  double atMs;    // start within the clip
  double lengthMs;
  double level;     // peak, as a fraction of full scale
  double attackMs;  // rise from silence to the peak
  double tail;      // what is left of the peak at the end (the decay's depth)
};

// Equal-tempered notes by their distance in semitones from A4.
inline double Note(int semitonesFromA4) {
  return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}
inline const double kC4 = Note(-9), kE4 = Note(-5), kG4 = Note(-2);
inline const double kC5 = Note(3), kE5 = Note(7), kG5 = Note(10), kA5 = Note(12);
inline const double kC6 = Note(15), kE6 = Note(19), kGSharp6 = Note(23), kB6 = Note(26);
inline const double kE7 = Note(31), kG3 = Note(-14);

// The steps of a major scale above its root, one per link of a chain.
inline constexpr std::array<int, kEraseSteps> kScaleSteps = {0, 2, 4, 5, 7, 9, 11, 12};

// A chime on the link's note, with two overtones that die first.
inline std::vector<Tone> EraseChime(int link) {
  const double f = kC5 * std::pow(2.0, kScaleSteps[static_cast<std::size_t>(link - 1)] / 12.0);
  return {{Wave::Sine, f, f, 0, 240, 0.28, 2, 0.02},
          {Wave::Sine, 2 * f, 2 * f, 0, 150, 0.10, 2, 0.02},
          {Wave::Triangle, 3 * f, 3 * f, 0, 60, 0.05, 1, 0.05}};
}

inline std::vector<Tone> Recipe(Effect effect, int link) {
  switch (effect) {
    case Effect::Move:  // a short dry tick, falling
      return {{Wave::Triangle, 1400, 1000, 0, 28, 0.22, 1, 0.1}};
    case Effect::Rotate:  // a quick upward blip
      return {{Wave::Square, 600, 900, 0, 40, 0.12, 1, 0.2},
              {Wave::Sine, 1200, 1800, 0, 40, 0.06, 1, 0.2}};
    case Effect::SoftLanding:  // a muffled knock
      return {{Wave::Sine, 170, 80, 0, 110, 0.45, 2, 0.05},
              {Wave::Noise, 1800, 400, 0, 30, 0.12, 1, 0.05}};
    case Effect::HardLanding:  // the same, deeper, longer and with more crack
      return {{Wave::Sine, 140, 45, 0, 220, 0.55, 2, 0.03},
              {Wave::Triangle, 280, 90, 0, 90, 0.15, 1, 0.05},
              {Wave::Noise, 2500, 300, 0, 60, 0.20, 1, 0.03}};
    case Effect::Erase:
      return EraseChime(link);
    case Effect::Sevens:  // a sparkling E major arpeggio over a low hum
      return {{Wave::Triangle, kE5, kE5, 0, 320, 0.12, 5, 0.05},
              {Wave::Sine, kE6, kE6, 0, 220, 0.16, 2, 0.02},
              {Wave::Sine, kGSharp6, kGSharp6, 45, 220, 0.16, 2, 0.02},
              {Wave::Sine, kB6, kB6, 90, 220, 0.16, 2, 0.02},
              {Wave::Sine, kE7, kE7, 135, 260, 0.14, 2, 0.02}};
    case Effect::SpeedUp:  // a rising sweep over two octaves
      return {{Wave::Square, 330, 1320, 0, 260, 0.11, 3, 0.3},
              {Wave::Sine, 660, 2640, 0, 260, 0.07, 3, 0.3}};
    case Effect::GameOver:  // three falling notes and a low one sagging
      return {{Wave::Triangle, kG4, kG4, 0, 200, 0.30, 3, 0.3},
              {Wave::Triangle, kE4, kE4, 200, 200, 0.30, 3, 0.3},
              {Wave::Triangle, kC4, kC4, 400, 200, 0.30, 3, 0.3},
              {Wave::Triangle, kG3, kG3 * 0.94, 600, 600, 0.32, 5, 0.02}};
    case Effect::HighScore:  // up the C major chord to a held top C
      return {{Wave::Square, kC5, kC5, 0, 110, 0.12, 2, 0.5},
              {Wave::Square, kE5, kE5, 120, 110, 0.12, 2, 0.5},
              {Wave::Square, kG5, kG5, 240, 110, 0.12, 2, 0.5},
              {Wave::Square, kC6, kC6, 360, 560, 0.13, 3, 0.05},
              {Wave::Triangle, kG5, kG5, 360, 560, 0.10, 3, 0.05},
              {Wave::Triangle, kC4, kC4, 360, 560, 0.16, 3, 0.05}};
    case Effect::CursorMove:  // a tiny click
      return {{Wave::Square, kA5 * 2, kA5 * 2, 0, 22, 0.10, 1, 0.3}};
    case Effect::Confirm:  // two notes, a fifth apart
      return {{Wave::Square, kA5, kA5, 0, 50, 0.12, 1, 0.4},
              {Wave::Square, kE6, kE6, 55, 70, 0.12, 1, 0.1}};
  }
  return {};
}

}  // namespace veldran::sound
