// Board pictures and the field rig shared by the engine tests; the clock and
// the dice come from the test-support library.
//
// A picture is one string per row, '.' for an empty cell and the digit
// otherwise. The last string is the bottom row, so a picture only needs the
// rows a test is about.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dice.h"
#include "manual_clock.h"
#include "pzl_field.h"

namespace veldran::test {

using Picture = std::vector<std::string>;

inline void PaintBottom(TPzlField& field, const Picture& rows) {
  const int top = field.FRows - static_cast<int>(rows.size());
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    for (int col = 0; col < field.FCols; ++col) {
      const char c = col < static_cast<int>(rows[static_cast<std::size_t>(i)].size())
                         ? rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(col)]
                         : '.';
      field.SetNum(col, top + i, c == '.' ? 0 : static_cast<std::uint8_t>(c - '0'));
    }
  }
}

// The bottom `count` rows as a picture.
inline Picture BottomRows(const TPzlField& field, int count) {
  Picture rows;
  for (int row = field.FRows - count; row < field.FRows; ++row) {
    std::string line;
    for (int col = 0; col < field.FCols; ++col) {
      const std::uint8_t num = field.GetNum(col, row);
      line += num == 0 ? '.' : static_cast<char>('0' + num);
    }
    rows.push_back(line);
  }
  return rows;
}

// The marks of the bottom `count` rows: '*' marked, '.' not.
inline Picture BottomMarks(const TPzlField& field, int count) {
  Picture rows;
  for (int row = field.FRows - count; row < field.FRows; ++row) {
    std::string line;
    for (int col = 0; col < field.FCols; ++col) {
      line += field.FCells[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)].Mark != 0
                  ? '*'
                  : '.';
    }
    rows.push_back(line);
  }
  return rows;
}

// A 7 x 17 field on a manual clock with scripted pieces, set up as the shell
// starts an endless game.
struct FieldRig {
  ManualClock clock;
  ScriptedRandom random;
  TPzlField field{clock, random};

  FieldRig() {
    field.Create(7, 17);
    field.SetTimeLimit(0);
  }

  // A falling piece as if it had entered and fallen to (col, row).
  void PutPiece(int col, int row, std::array<std::uint8_t, 3> bottomUp) {
    field.FBlock.FCol = static_cast<std::int8_t>(col);
    field.FBlock.FRow = static_cast<std::int8_t>(row);
    field.FBlock.FNums = bottomUp;
    field.FBlockActive = true;
    field.FRate = 1;
  }

  // Timer ticks up to and including the one that makes a game step.
  int TicksUntilStep() {
    for (int ticks = 1; ticks <= 1000; ++ticks) {
      if (field.Advance()) {
        return ticks;
      }
    }
    ADD_FAILURE() << "no game step in 1000 ticks";
    return -1;
  }
};

}  // namespace veldran::test
