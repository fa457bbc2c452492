// Whole games played by a plain strategy through the window's own handlers
// and recorded as the game records them: what the tests of replays, the
// Records screen and its shelf are made of.
#pragma once

#include <cstdint>
#include <optional>

#include "replay.h"

namespace veldran::test {

// A game of `mode` dealt from `seed`, each piece steered to the lowest
// column, played to its end. With `deadlineAt`, a ten-minute game's clock
// jumps past its ten minutes just before that tick, which ends the game
// there; with `drop`, each piece is dropped once it stands over the lowest
// column, which makes a short game; `highScore` is the high score it starts
// with (the window's own without); `controls` those it is played with.
Replay PlaySteadyGame(ReplayMode mode, std::uint64_t seed, std::uint32_t deadlineAt = 0,
                      bool drop = false, std::optional<std::int32_t> highScore = std::nullopt,
                      bool steer = true, const ReplayControls& controls = {});
// An endless game of each piece dropped where it comes in: over in a few
// hundred ticks.
inline Replay PlayTowerGame(std::uint64_t seed) {
  return PlaySteadyGame(ReplayMode::Endless, seed, 0, true, std::nullopt, false);
}

}  // namespace veldran::test
