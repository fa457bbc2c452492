// The sevens rule: finding sets of three, erasing them and letting digits fall.
#include <algorithm>
#include <array>

#include "pzl_field.h"
#include "saturating.h"

namespace veldran {
namespace {

struct LineOffsets {
  TDir dir;
  std::int8_t col2, row2, col3, row3;
};

// Indexed by direction - dRight; every line leads right or down from its first
// cell, so a scan meets each line of three exactly once.
constexpr std::array<LineOffsets, 4> kLineTable = {{
    {dRight, +1, 0, +2, 0},
    {dDownRight, +1, +1, +2, +2},
    {dDown, 0, +1, 0, +2},
    {dDownLeft, -1, +1, -2, +2},
}};

constexpr bool IndexedByDirection() {
  for (std::size_t i = 0; i < kLineTable.size(); ++i) {
    if (kLineTable[i].dir != dRight + static_cast<int>(i)) {
      return false;
    }
  }
  return kLineTable.back().dir == dDownLeft;
}
static_assert(IndexedByDirection(),
              "CheckTriple looks lines up by Dir - dRight: the line directions of TDir must "
              "stay in this order, one apart");

constexpr std::array<TDir, 4> kScanOrder = {dRight, dDownRight, dDown, dDownLeft};

}  // namespace

void TPzlField::CheckTriple(std::int32_t& Sum, std::int32_t Col, std::int32_t Row, TDir Dir) {
  Sum = 0;
  if (Dir < dRight || Dir > dDownLeft) {
    return;
  }
  const LineOffsets& off = kLineTable[Dir - dRight];
  const std::int32_t col3 = Col + off.col3;
  const std::int32_t row3 = Row + off.row3;
  if (col3 < 0 || col3 >= FCols || row3 < 0 || row3 >= FRows) {
    return;
  }
  TCell& first = Cell(Col, Row);
  TCell& second = Cell(Col + off.col2, Row + off.row2);
  TCell& third = Cell(col3, row3);

  Sum = first.Num;
  if (Sum == 0) {
    return;
  }
  const bool firstIsSeven = first.Num == kSeven;
  for (const TCell* cell : {&second, &third}) {
    if (cell->Num == 0) {
      Sum = 0;
      return;
    }
    Sum += cell->Num;
  }
  const bool isSet = firstIsSeven ? Sum == kSevensSum : Sum == kSetSum;
  if (!isSet) {
    return;
  }

  for (const TCell* cell : {&first, &second, &third}) {
    if (cell->Mark == 0) {
      ++FBlockCount;
    }
  }
  if (FBlockCount > kBlockCountCap) {
    FBlockCount = kBlockCountCap;
  }
  const std::int32_t level = FBlockCount / kBlocksPerLevel;
  if (level > 0) {
    // One tick less per level, down to the fastest.
    FWait = static_cast<std::uint8_t>(std::max<std::int32_t>(kFastestWait, kStartWait - level));
  }
  first.Mark = second.Mark = third.Mark = 1;
  if (Sum == kSevensSum) {
    FRate = SaturatingMul(FRate, kSevensRateFactor);
  }
  ++FSetCount;
}

void TPzlField::ScanMatches() {
  FSetCount = 0;
  std::int32_t sum = 0;
  for (std::int32_t col = 0; col < FCols; ++col) {
    for (std::int32_t row = 0; row < FRows; ++row) {
      // A line that starts on an empty cell is never a set; skipping it here
      // changes nothing but the time a scan of a sparse board takes.
      if (Cell(col, row).Num == 0) {
        continue;
      }
      for (TDir dir : kScanOrder) {
        CheckTriple(sum, col, row, dir);
      }
    }
  }
  FPending = SaturatingAdd(FPending, SaturatingMul(FSetCount, FRate));
  FRate = SaturatingMul(FRate, kChainRateFactor);
}

bool TPzlField::EraseMarked() {
  bool erased = false;
  for (auto& column : FCells) {
    for (TCell& cell : column) {
      if (cell.Mark != 0) {
        cell.Mark = 0;
        cell.Num = 0;
        erased = true;
      }
    }
  }
  return erased;
}

void TPzlField::Collapse() {
  for (std::int32_t col = 0; col < FCols; ++col) {
    for (std::int32_t row = FRows - 1; row >= 0; --row) {
      if (Cell(col, row).Num == 0) {
        continue;
      }
      for (std::int32_t k = row; IsFree(col, k + 1); ++k) {
        Cell(col, k + 1) = Cell(col, k);
        Cell(col, k).Num = 0;
      }
    }
  }
}

}  // namespace veldran
