// One table of presses, read both ways.
#include "replay_presses.h"

#include <utility>

#include "shell_state.h"

namespace veldran {
namespace {

// Pairs each action bit with its recorded input; both lookups scan it linearly, so each value must
// stay unique in its column for a press to survive the round trip.
constexpr std::pair<Action, ReplayInput> kPresses[] = {
    {Action::None, ReplayInput::NoActionKey}, {Action::Left, ReplayInput::Left},
    {Action::Down, ReplayInput::Down},        {Action::Right, ReplayInput::Right},
    {Action::Rotate, ReplayInput::Rotate},    {Action::Down2, ReplayInput::Down2},
};

}  // namespace

ReplayInput RecordedPress(Action action) {
  for (const auto& [bit, input] : kPresses) {
    if (bit == action) {
      return input;
    }
  }
  // Matching is exact, so several bits combined also end here.
  return ReplayInput::NoActionKey;
}

std::optional<Action> PressedAction(ReplayInput input) {
  for (const auto& [bit, recorded] : kPresses) {
    if (recorded == input) {
      return bit;
    }
  }
  return std::nullopt;
}

}  // namespace veldran
