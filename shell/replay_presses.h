// How the window's presses stand in a replay: an action's bit as the
// record of its press, and back.
#pragma once

#include <cstdint>
#include <optional>

#include "replay.h"
#include "shell_state.h"

namespace veldran {

// A press as the replay records it: `action` is the bit of the action
// pressed, or Action::None for a key of no action.
ReplayInput RecordedPress(Action action);
// The action a recorded press stands for; nullopt for an input that is no
// press.
std::optional<Action> PressedAction(ReplayInput input);

}  // namespace veldran
