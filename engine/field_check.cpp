// The field's invariants, checked from the outside so that a fault in any
// operation shows up at the call that caused it, not many ticks later.
#include "field_check.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <sstream>

namespace veldran {
namespace {

// Bytes print as numbers, not as characters.
void Put(std::ostringstream& text, std::uint8_t byte) {
  text << static_cast<int>(byte);
}

template <typename Item>
void Put(std::ostringstream& text, const Item& item) {
  text << item;
}

template <typename... Items>
std::string Message(const Items&... items) {
  std::ostringstream text;
  (Put(text, items), ...);
  return text.str();
}

std::string At(int col, int row) {
  return Message("(", col, ", ", row, ")");
}

bool IsPieceDigit(std::uint8_t num) {
  return std::find(DigitTable.begin(), DigitTable.end(), num) != DigitTable.end();
}

// Every other check indexes the grid, so its shape comes first.
std::string CheckGridShape(const TPzlField& f) {
  if (f.FCells.size() != f.FCols) {
    return Message("grid shape: ", f.FCells.size(), " columns, FCols ", f.FCols);
  }
  for (std::size_t col = 0; col < f.FCells.size(); ++col) {
    if (f.FCells[col].size() != f.FRows) {
      return Message("grid shape: column ", col, " has ", f.FCells[col].size(), " rows, FRows ",
                     f.FRows);
    }
  }
  return "";
}

// FBlock is a plain value, so "the piece exists" can only mean it was made:
// a made piece holds three digits of the table, a never-made one zeros.
std::string CheckPieceMade(const TPzlField& f) {
  if (!f.FBlockActive) {
    return "";
  }
  for (std::size_t i = 0; i < f.FBlock.FNums.size(); ++i) {
    if (!IsPieceDigit(f.FBlock.FNums[i])) {
      return Message("active piece not made: digit ", i, " is ", f.FBlock.FNums[i]);
    }
  }
  return "";
}

std::string CheckPiecePlace(const TPzlField& f) {
  if (!f.FBlockActive) {
    return "";
  }
  const int col = f.FBlock.FCol;
  const int row = f.FBlock.FRow;
  if (col < 0 || col >= f.FCols || row < 0 || row >= f.FRows) {
    return Message("piece outside the grid at ", At(col, row));
  }
  if (f.Cell(col, row).Num != 0) {
    return Message("piece on a filled cell at ", At(col, row));
  }
  return "";
}

// A side move tests only the cell beside the bottom digit; that is sound only
// while every column is compact and the board above it is open.
std::string CheckBoardWhileFalling(const TPzlField& f) {
  if (!f.FBlockActive) {
    return "";
  }
  for (int col = 0; col < f.FCols; ++col) {
    bool seenDigit = false;
    for (int row = 0; row < f.FRows; ++row) {
      const TCell& cell = f.Cell(col, row);
      if (cell.Mark != 0) {
        return Message("marked cell while a piece falls at ", At(col, row));
      }
      if (cell.Num != 0 && row < f.FLimitRows) {
        return Message("limit zone not empty while a piece falls at ", At(col, row));
      }
      if (cell.Num == 0 && seenDigit) {
        return Message("column not compact while a piece falls: gap at ", At(col, row));
      }
      seenDigit = seenDigit || cell.Num != 0;
    }
  }
  return "";
}

std::string CheckDigits(const TPzlField& f) {
  for (int col = 0; col < f.FCols; ++col) {
    for (int row = 0; row < f.FRows; ++row) {
      const std::uint8_t num = f.Cell(col, row).Num;
      if (num != 0 && !IsPieceDigit(num)) {
        return Message("cell holds no piece digit: ", num, " at ", At(col, row));
      }
    }
  }
  return "";
}

}  // namespace

std::string CheckField(const TPzlField& field) {
  for (auto check :
       {CheckGridShape, CheckPieceMade, CheckPiecePlace, CheckBoardWhileFalling, CheckDigits}) {
    std::string broken = check(field);
    if (!broken.empty()) {
      return broken;
    }
  }
  return "";
}

FieldCheckOnExit::~FieldCheckOnExit() {
  const std::string broken = CheckField(field_);
  if (!broken.empty()) {
    std::fprintf(stderr, "field check failed: %s\n", broken.c_str());
  }
  assert(broken.empty());
}

}  // namespace veldran
