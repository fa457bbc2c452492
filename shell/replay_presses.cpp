// One table of presses, read both ways.
#include "replay_presses.h"

#include <utility>

#include "shell_state.h"

namespace veldran {
namespace {

// Translates between action bits and replay inputs by scanning one table in either direction. Both
// lookups take the first match, so each bit and each input must appear once for a round trip to
// hold.
constexpr std::pair<std::uint8_t, ReplayInput> kPresses[] = {
    {action::kNone, ReplayInput::NoActionKey}, {action::kLeft, ReplayInput::Left},
    {action::kDown, ReplayInput::Down},        {action::kRight, ReplayInput::Right},
    {action::kRotate, ReplayInput::Rotate},    {action::kDown2, ReplayInput::Down2},
};

}  // namespace

ReplayInput RecordedPress(std::uint8_t action) {
  for (const auto& [bit, input] : kPresses) {
    if (bit == action) {
      return input;
    }
  }
  return ReplayInput::NoActionKey;
}

std::optional<std::uint8_t> PressedAction(ReplayInput input) {
  for (const auto& [bit, recorded] : kPresses) {
    if (recorded == input) {
      return bit;
    }
  }
  // A key of no action doesn't end here: NoActionKey has a row and gives action::kNone, a zero
  // distinct from nullopt.
  return std::nullopt;
}

}  // namespace veldran
