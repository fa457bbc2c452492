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

// The five actions by their bit values: what a press stands for, and as a
// set of bits what HeldKeys holds (the actions whose keys are held down).
enum class Action : std::uint8_t {
  None = 0,
  Left = 1,
  Down = 2,
  Right = 4,
  Rotate = 8,
  Down2 = 16,
};

constexpr Action operator|(Action a, Action b) {
  return static_cast<Action>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr Action operator&(Action a, Action b) {
  return static_cast<Action>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
// The set without the actions of `b`.
constexpr Action Without(Action a, Action b) {
  return static_cast<Action>(static_cast<std::uint8_t>(a) & ~static_cast<std::uint8_t>(b));
}
// Whether the set `a` holds any action of `b`.
constexpr bool Holds(Action a, Action b) {
  return (a & b) != Action::None;
}

// Default key codes: A, S, D, J, W as virtual-key codes.
inline constexpr std::uint16_t kDefaultKeyLeft = 65;
inline constexpr std::uint16_t kDefaultKeyDown = 83;
inline constexpr std::uint16_t kDefaultKeyRight = 68;
inline constexpr std::uint16_t kDefaultKeyRotate = 74;
inline constexpr std::uint16_t kDefaultKeyDown2 = 87;

}  // namespace veldran
