// The plain strategy several tests and the engine's benchmark play by: each
// new piece steered to the lowest column. It fills the board evenly, so games
// last long enough for chains and for the ten-minute deadline.
#pragma once

#include "pzl_field.h"

namespace veldran::test {

// The digits standing in column `col`.
int ColumnHeight(const TPzlField& field, int col);
// The column with the fewest digits; the leftmost of several such.
int LowestColumn(const TPzlField& field);

}  // namespace veldran::test
