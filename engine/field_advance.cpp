// The engine's clock tick: deadline, count-up, pacing and one game step.
#include <cstdint>

#include "field_check.h"
#include "pzl_field.h"
#include "saturating.h"

namespace veldran {
namespace {

// Banks points into a score that never passes the cap.
std::int32_t CappedScore(std::int32_t score, std::int32_t add) {
  const std::int64_t sum = static_cast<std::int64_t>(score) + add;
  return sum > kScoreCap ? kScoreCap : static_cast<std::int32_t>(sum);
}

// The count-up moves the largest power of ten that is strictly below the
// pending amount (1 for amounts of 1 to 10), at most a tenth of the cap.
std::int32_t CountUpAmount(std::int32_t pending) {
  std::int32_t amount = kScoreCap / 10;
  while (amount > 1 && pending <= amount) {
    amount /= 10;
  }
  return amount;
}

}  // namespace

bool TPzlField::Advance() {
#ifndef NDEBUG
  const FieldCheckOnExit checkOnExit(*this);
#endif
  if (FGameOver) {
    return false;
  }

  if (FTimeLimited && clock_.Now() > FEndTime) {
    FBlockActive = false;
    while (EraseMarked()) {
      Collapse();
      ScanMatches();
    }
    FlushPending();
    FGameOver = true;
    return true;
  }

  if (FPending > 0 && FRate == 1) {
    const std::int32_t amount = CountUpAmount(FPending);
    FScore = CappedScore(FScore, amount);
    FPending -= amount;
  }

  if (FWait > FWaitCount) {
    ++FWaitCount;
    return false;
  }
  FWaitCount = 0;

  if (FBlockActive) {
    if (IsFree(FBlock.FCol, FBlock.FRow + 1)) {
      ++FBlock.FRow;
      return true;
    }
    for (int i = 0; i < kPieceDigits; ++i) {
      SetNum(FBlock.FCol, FBlock.FRow - i, FBlock.FNums[static_cast<std::size_t>(i)]);
    }
    FBlockActive = false;
    FScore = CappedScore(FScore, FPending);
    FPending = 0;
    ScanMatches();
    return true;
  }

  if (EraseMarked()) {
    Collapse();
    ScanMatches();
    return true;
  }

  CheckLimit();
  if (FGameOver) {
    FlushPending();
    return true;
  }
  DealNext();
  FBlock = FNext;
  FBlock.FCol = static_cast<std::int8_t>(FSpawnCol);
  FNextDealt = false;
  DealNext();
  FBlockActive = true;
  FRate = 1;
  return true;
}

void TPzlField::FlushPending() {
  if (FPending <= 0) {
    return;
  }
  FScore = CappedScore(FScore, FPending);
  FPending = 0;
}

void TPzlField::CheckLimit() {
  for (std::int32_t col = 0; col < FCols; ++col) {
    for (std::int32_t row = 0; row < FLimitRows; ++row) {
      if (Cell(col, row).Num != 0) {
        FGameOver = true;
        return;
      }
    }
  }
}

}  // namespace veldran
