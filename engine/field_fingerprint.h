// The whole state of a field in 32 bits, as a chess engine keys a position:
// two fields with the same fingerprint are, for every purpose of the game,
// the same game. Replays record it on the way and check it when played back.
#pragma once

#include <cstdint>

#include "pzl_field.h"

namespace veldran {

// FNV-1a over the cells, the falling piece, the pacing and the score.
std::uint32_t FieldFingerprint(const TPzlField& field);

}  // namespace veldran
