// The game's sound effects by name, and the clips they are played from: one
// clip per effect, except the erase, which has one per link of a chain.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace veldran::sound {

// The format every clip is made in and the device is opened for: 16-bit
// signed samples, one channel.
inline constexpr int kSampleRate = 22050;

enum class Effect : std::uint8_t {
  Move,         // the piece one column left or right
  Rotate,       // its digits cycled
  SoftLanding,  // a landing by its own fall or a soft drop
  HardLanding,  // a landing by a hard drop
  Erase,        // sets found by a link of a chain; pitched by the link
  Sevens,       // a link whose sets include three 7s
  SpeedUp,      // the game became faster
  GameOver,
  HighScore,   // a game over with a new high score: a fanfare
  CursorMove,  // title and key configuration: the cursor moved
  Confirm,     // title and key configuration: a choice made
};

inline constexpr int kEffectCount = static_cast<int>(Effect::Confirm) + 1;

// The erase rises one step of a major scale with each link of a chain, for
// an octave; longer chains stay on the top note.
inline constexpr int kEraseSteps = 8;
inline constexpr int kClipCount = kEffectCount - 1 + kEraseSteps;

// The clip of an effect; `link` (1 for the first) counts only for Erase.
constexpr int ClipIndex(Effect effect, int link = 1) {
  const int e = static_cast<int>(effect);
  const int erase = static_cast<int>(Effect::Erase);
  if (e < erase) {
    return e;
  }
  if (e == erase) {
    return erase + std::clamp(link, 1, kEraseSteps) - 1;
  }
  return e + kEraseSteps - 1;
}

// A clip's name, for the generator's files and the stored checksums.
constexpr std::string_view ClipName(int clip) {
  constexpr std::array<std::string_view, kClipCount> kNames = {
      "move",    "rotate",   "soft-landing", "hard-landing", "erase-1",     "erase-2",
      "erase-3", "erase-4",  "erase-5",      "erase-6",      "erase-7",     "erase-8",
      "sevens",  "speed-up", "game-over",    "high-score",   "cursor-move", "confirm"};
  return kNames[static_cast<std::size_t>(clip)];
}

}  // namespace veldran::sound
