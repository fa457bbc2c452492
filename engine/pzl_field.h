// The play field: grid of digit cells, the falling piece, pacing, scoring and
// the deadline of one game. No windows, keys, files or drawing in here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine_ports.h"

namespace veldran {

// The pieces' digits; 6 never occurs.
inline constexpr std::array<std::uint8_t, 10> DigitTable = {1, 1, 1, 2, 2, 3, 3, 4, 5, 7};

// The fixed numbers of the rules.
inline constexpr std::uint8_t kSpawnCol = 3;    // where every new piece enters
inline constexpr std::uint8_t kLimitRows = 3;   // top rows that must be empty after a chain
inline constexpr std::uint8_t kStartWait = 10;  // ticks between two steps when a game starts
inline constexpr std::uint8_t kFastestWait = 1;
inline constexpr std::int32_t kBlocksPerLevel = 50;  // erased blocks that make the game faster
// Three digits in a line are a set when they add up to kSetSum, or when all
// three are kSeven (kSevensSum); a set of 7s triples the multiplier, and every
// scan of a chain doubles it.
inline constexpr std::uint8_t kSeven = 7;
inline constexpr std::int32_t kSetSum = 7;
inline constexpr std::int32_t kSevensSum = 3 * kSeven;
inline constexpr std::int32_t kSevensRateFactor = 3;
inline constexpr std::int32_t kChainRateFactor = 2;

// Player moves and the line directions of the sevens rule share one type.
enum TDir : std::uint8_t {
  dLeft = 2,
  dRight = 3,
  dDownRight = 4,
  dDown = 5,
  dDownLeft = 6,
  dDrop = 7,
};

struct TCell {
  std::uint8_t Num = 0;   // 0 empty, else the digit
  std::uint8_t Mark = 0;  // 1 while the cell waits to be erased
};

inline constexpr int kPieceDigits = 3;

// A column of three digits; FNums[0] is the bottom one, standing in row FRow.
class TBlock {
 public:
  TBlock() = default;
  TBlock(std::uint8_t Col, RandomSource& random);

  std::int8_t FCol = 0;
  std::int8_t FRow = 0;
  std::array<std::uint8_t, kPieceDigits> FNums{};
};

inline constexpr std::int32_t kScoreCap = 1'000'000'000;
inline constexpr std::int32_t kBlockCountCap = 10'000'000;

class TPzlField {
 public:
  // Both ports must outlive the field. The field starts all zero, as a newly
  // made field does before its construction steps; call Create to set it up.
  TPzlField(const Clock& clock, RandomSource& random);

  // Construction steps; also the reset of a finished game on the same object.
  TPzlField& Create(std::uint8_t Cols, std::uint8_t Rows);
  bool SetTimeLimit(std::int32_t Seconds);

  std::uint8_t GetNum(std::int32_t Col, std::int32_t Row) const;
  bool IsFree(std::int32_t Col, std::int32_t Row) const;
  void SetNum(std::int32_t Col, std::int32_t Row, std::uint8_t Num);
  std::uint16_t GetBlockPos() const;
  std::uint8_t GetBlockNum(std::uint8_t Index) const;

  // Sevens rule.
  void CheckTriple(std::int32_t& Sum, std::int32_t Col, std::int32_t Row, TDir Dir);
  void ScanMatches();
  bool EraseMarked();
  void Collapse();

  // One timer tick; true when a game step ran or the deadline ended the game.
  bool Advance();
  void FlushPending();
  void CheckLimit();

  // Deals the next piece now, unless it has been dealt: a game begins with
  // it, so that its first piece can be shown before it enters.
  void DealNext();

  // Piece control.
  bool MoveBlock(TDir Dir);
  void RotateBlock();

  // Public and F-named as the game's design has them: the window reads and
  // sets these directly, under these names.
  std::uint8_t FCols = 0;
  std::uint8_t FRows = 0;
  std::int32_t FWaitCount = 0;
  std::uint8_t FSpawnCol = 0;
  std::uint8_t FLimitRows = 0;
  TBlock FBlock;  // valid only while FBlockActive
  bool FBlockActive = false;
  // The piece that enters next, dealt one piece ahead so it can be shown:
  // its digits are drawn when the piece before it enters (or when a game
  // begins), in the order they were always drawn. Valid while FNextDealt.
  TBlock FNext;
  bool FNextDealt = false;
  std::uint8_t FWait = 0;
  std::vector<std::vector<TCell>> FCells;  // FCells[Col][Row]
  // FCells[Col][Row] for a cell the caller knows to lie on the grid.
  TCell& Cell(std::int32_t Col, std::int32_t Row) {
    return FCells[static_cast<std::size_t>(Col)][static_cast<std::size_t>(Row)];
  }
  const TCell& Cell(std::int32_t Col, std::int32_t Row) const {
    return FCells[static_cast<std::size_t>(Col)][static_cast<std::size_t>(Row)];
  }
  std::int32_t FScore = 0;
  std::int32_t FPending = 0;
  std::int32_t FRate = 0;
  std::int32_t FSetCount = 0;
  bool FGameOver = false;
  std::int32_t FBlockCount = 0;
  bool FTimeLimited = false;
  double FEndTime = 0.0;  // days, on the field's steady clock

 private:
  const Clock& clock_;
  RandomSource& random_;
};

}  // namespace veldran
