// Reading the board's columns from the top: every column is compact, so its
// first digit from the top says how many stand in it.
#include "lowest_column.h"

namespace veldran::test {

int ColumnHeight(const TPzlField& field, int col) {
  int row = 0;
  while (row < field.FRows && field.IsFree(col, row)) {
    ++row;
  }
  return field.FRows - row;
}

int LowestColumn(const TPzlField& field) {
  int lowest = 0;
  for (int col = 1; col < field.FCols; ++col) {
    if (ColumnHeight(field, col) < ColumnHeight(field, lowest)) {
      lowest = col;
    }
  }
  return lowest;
}

}  // namespace veldran::test
