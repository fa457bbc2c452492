// The player's hold on the falling piece: sideways moves, drops and rotation.
#include "field_check.h"
#include "pzl_field.h"

namespace veldran {

bool TPzlField::MoveBlock(TDir Dir) {
#ifndef NDEBUG
  const FieldCheckOnExit checkOnExit(*this);
#endif
  if (!FBlockActive) {
    return false;
  }
  if (Dir == dDrop) {
    while (IsFree(FBlock.FCol, FBlock.FRow + 1)) {
      ++FBlock.FRow;
    }
  }
  if (Dir == dDown || Dir == dDrop) {
    // A full counter passes Advance's waiting test, so the step runs within this call; a dropped
    // piece, already resting, lands in it unless the deadline ends the game first.
    FWaitCount = FWait;
    Advance();
    return true;
  }
  const int d = Dir == dLeft ? -1 : (Dir == dRight ? +1 : 0);
  if (!IsFree(FBlock.FCol + d, FBlock.FRow)) {
    return false;
  }
  FBlock.FCol = static_cast<std::int8_t>(FBlock.FCol + d);
  return true;
}

void TPzlField::RotateBlock() {
#ifndef NDEBUG
  const FieldCheckOnExit checkOnExit(*this);
#endif
  if (!FBlockActive) {
    return;
  }
  auto& n = FBlock.FNums;
  // The bottom digit goes to the top and the others sink one place: {1, 2, 4} becomes {2, 4, 1}.
  const std::uint8_t bottom = n[0];
  n[0] = n[1];
  n[1] = n[2];
  n[2] = bottom;
}

}  // namespace veldran
