// Construction, cells and the falling piece's read-out.
#include "pzl_field.h"

namespace veldran {

// Sets up a game's field, deals its pieces and reads out cells and the falling piece. Create must
// run before cells are accessed, since the grid is empty until then, and before SetTimeLimit,
// since it clears the deadline.
TBlock::TBlock(std::uint8_t Col, RandomSource& random)
    : FCol(static_cast<std::int8_t>(Col)), FRow(0) {
  for (auto& num : FNums) {
    num = DigitTable[random.DrawDigitIndex() % DigitTable.size()];
  }
}

TPzlField::TPzlField(const Clock& clock, RandomSource& random) : clock_(clock), random_(random) {}

TPzlField& TPzlField::Create(std::uint8_t Cols, std::uint8_t Rows) {
  FCols = Cols;
  FRows = Rows;
  FSpawnCol = kSpawnCol;
  FWait = kStartWait;
  FBlockActive = false;
  // A piece dealt ahead that never entered goes back to the dice, so the
  // next game is dealt what it always was.
  if (FNextDealt) {
    random_.GiveBack(kPieceDigits);
  }
  FNextDealt = false;
  FLimitRows = kLimitRows;
  FWaitCount = 0;
  FTimeLimited = false;
  FEndTime = 0.0;
  FScore = 0;
  FPending = 0;
  FRate = 1;
  FGameOver = false;
  FBlockCount = 0;
  FCells.assign(Cols, std::vector<TCell>(Rows));
  return *this;
}

// FNextDealt makes a repeated call draw nothing, so the piece already dealt ahead stays the next
// one.
void TPzlField::DealNext() {
  if (!FNextDealt) {
    FNext = TBlock(FSpawnCol, random_);
    FNextDealt = true;
  }
}

bool TPzlField::SetTimeLimit(std::int32_t Seconds) {
  const double now = clock_.Now();
  FEndTime = now + static_cast<double>(Seconds) / kSecondsPerDay;
  FTimeLimited = Seconds > 0;
  return FTimeLimited;
}

std::uint8_t TPzlField::GetNum(std::int32_t Col, std::int32_t Row) const {
  return Cell(Col, Row).Num;
}

// Cells off the grid count as taken, which stops a falling piece at the floor in Advance.
bool TPzlField::IsFree(std::int32_t Col, std::int32_t Row) const {
  if (Col < 0 || Row < 0 || Col >= FCols || Row >= FRows) {
    return false;
  }
  return Cell(Col, Row).Num == 0;
}

// A piece landing with its bottom in row 1 has its top digit at row -1, which is dropped here.
void TPzlField::SetNum(std::int32_t Col, std::int32_t Row, std::uint8_t Num) {
  if (Col < 0 || Row < 0) {
    return;
  }
  Cell(Col, Row).Num = Num;
}

// Row in the high byte, column in the low: column 3, row 5 gives 1283.
std::uint16_t TPzlField::GetBlockPos() const {
  if (!FBlockActive) {
    return 0;
  }
  const auto col = static_cast<std::uint8_t>(FBlock.FCol);
  const auto row = static_cast<std::uint8_t>(FBlock.FRow);
  return static_cast<std::uint16_t>(col | (row << 8));
}

std::uint8_t TPzlField::GetBlockNum(std::uint8_t Index) const {
  if (!FBlockActive || Index >= FBlock.FNums.size()) {
    return 255;
  }
  return FBlock.FNums[Index];
}

}  // namespace veldran
