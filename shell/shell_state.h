// Screen modes and the held-key set of the game shell.
#pragma once

#include <cstdint>

namespace veldran {

enum class TScreenMode : std::uint8_t {
  smTitle = 0,
  smEndless = 1,
  smTenMinutes = 2,
  smKeyConfig = 3,
  smAbout = 4,
};

inline bool IsPlayMode(TScreenMode mode) {
  return mode == TScreenMode::smEndless || mode == TScreenMode::smTenMinutes;
}

// Whether a timer tick can change anything on this screen. The tick runs the
// game, counts down a finished game and repeats a held key, all of it on a
// play screen only: a finished game counts down where it was played, and a
// key held on the title, about or key-configuration screen repeats nothing.
// So neither a held key nor the end of a game changes the answer.
inline bool TimerHasWork(TScreenMode mode) {
  return IsPlayMode(mode);
}

// Bit values of the five actions: what HeldKeys holds (the action whose key
// is held down, at most one at a time) and what a press stands for.
namespace action {
inline constexpr std::uint8_t kNone = 0;
inline constexpr std::uint8_t kLeft = 1;
inline constexpr std::uint8_t kDown = 2;
inline constexpr std::uint8_t kRight = 4;
inline constexpr std::uint8_t kRotate = 8;
inline constexpr std::uint8_t kDown2 = 16;
}  // namespace action

// Default key codes: A, S, D, J, W as virtual-key codes.
inline constexpr std::uint16_t kDefaultKeyLeft = 65;
inline constexpr std::uint16_t kDefaultKeyDown = 83;
inline constexpr std::uint16_t kDefaultKeyRight = 68;
inline constexpr std::uint16_t kDefaultKeyRotate = 74;
inline constexpr std::uint16_t kDefaultKeyDown2 = 87;

}  // namespace veldran
