// The play screen's board: every cell's tile, marked cells inverted, the limit
// line and the falling piece, and no board on the other screens.
#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "shell_fixture.h"

namespace veldran::test {
namespace {

using Mode = TScreenMode;
using Cell = std::pair<int, int>;  // column, row

constexpr Rgb kLeftover = 0x3366CC;  // the heading's side of the screen, as left
constexpr int kLineTop = 117;        // a 2-pixel line at y = 118 covers 117 and 118
constexpr int kLineLength = 112;     // x = 100 to 211

// Every tile of the sheet somewhere on the board, 6 included.
std::uint8_t PatternDigit(int col, int row) {
  return static_cast<std::uint8_t>((col * 17 + row) % 8);
}

struct Piece {
  int col;
  int row;
  std::array<std::uint8_t, 3> nums;  // bottom, middle, top
};

struct BoardCase {
  const char* name;
  bool filled;
  bool pieceFalls;
  Piece piece;  // also left in the field when no piece falls
  std::vector<Cell> marks;
  int redPixels;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const BoardCase& c, std::ostream* os) {
  *os << c.name;
}

class BoardTest : public ShellTest, public ::testing::WithParamInterface<BoardCase> {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Create();
    form.FMode = Mode::smEndless;
    form.BackBuffer->canvas.BrushColor = kLeftover;
    form.BackBuffer->canvas.FillRect(0, 0, kScreenWidth, kScreenHeight);
  }

  bool Marked(int col, int row) const {
    return form.PzlField.FCells[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)]
               .Mark != 0;
  }

  void PaintTile(Bitmap& picture, int col, int row, int tile) const {
    for (int y = 0; y < kTileSize; ++y) {
      for (int x = 0; x < kTileSize; ++x) {
        const Rgb source = platform.tileSheet.Pixel(tile * kTileSize + x, y);
        picture.SetPixel(100 + kTileSize * col + x, 70 + kTileSize * row + y,
                         Marked(col, row) ? ~source & 0xFFFFFF : source);
      }
    }
  }
};

int CountRed(const Bitmap& picture) {
  int red = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      red += picture.Pixel(x, y) == kRed ? 1 : 0;
    }
  }
  return red;
}

// What lies under the board cells is drawn first, the line over them and the
// piece over the line.
TEST_P(BoardTest, DrawsTilesThenTheLimitLineThenThePiece) {
  const BoardCase& c = GetParam();
  TPzlField& field = form.PzlField;
  for (int col = 0; col < kBoardCols; ++col) {
    for (int row = 0; row < kBoardRows; ++row) {
      field.SetNum(col, row, c.filled ? PatternDigit(col, row) : 0);
    }
  }
  for (const auto& [col, row] : c.marks) {
    field.FCells[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)].Mark = 1;
  }
  field.FBlock.FCol = static_cast<std::int8_t>(c.piece.col);
  field.FBlock.FRow = static_cast<std::int8_t>(c.piece.row);
  field.FBlock.FNums = c.piece.nums;
  field.FBlockActive = c.pieceFalls;
  const Bitmap before = *form.BackBuffer;

  form.RefleshImage();

  Bitmap expected = before;
  for (int col = 0; col < kBoardCols; ++col) {
    for (int row = 0; row < kBoardRows; ++row) {
      PaintTile(expected, col, row, field.GetNum(col, row));
    }
  }
  for (int x = 100; x < 100 + kLineLength; ++x) {
    expected.SetPixel(x, kLineTop, kRed);
    expected.SetPixel(x, kLineTop + 1, kRed);
  }
  if (c.pieceFalls) {
    for (int i = 0; i < 3; ++i) {
      if (c.piece.row - i >= 0) {
        PaintTile(expected, c.piece.col, c.piece.row - i,
                  c.piece.nums[static_cast<std::size_t>(i)]);
      }
    }
  }
  // The panel has its own tests; take it as drawn.
  const Bitmap& shown = platform.shown;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 213; x < kScreenWidth; ++x) {
      expected.SetPixel(x, y, shown.Pixel(x, y));
    }
  }
  EXPECT_EQ(FirstDifference(shown, expected), "");
  EXPECT_EQ(CountRed(shown), c.redPixels);
}

constexpr std::array<std::uint8_t, 3> k123 = {1, 2, 3};
constexpr int kFullLine = 2 * kLineLength;

INSTANTIATE_TEST_SUITE_P(
    Board, BoardTest,
    ::testing::ValuesIn(std::vector<BoardCase>{
        {"EmptyBoard", false, false, {3, 0, k123}, {}, kFullLine},
        // Marked cells in the corners and under the line stay inverted; the
        // line still runs over them.
        {"MarkedCellsNoPiece",
         true,
         false,
         {3, 5, k123},
         {{0, 0}, {6, 16}, {4, 2}, {4, 3}},
         kFullLine},
        {"NewPieceShowsOnlyItsBottomDigit", true, true, {3, 0, k123}, {}, kFullLine},
        {"PieceInRowOneShowsTwoDigits", true, true, {0, 1, {7, 5, 4}}, {}, kFullLine},
        {"PieceLowerDownShowsAllThree", true, true, {6, 16, {7, 5, 4}}, {}, kFullLine},
        {"PieceCoversTheLimitLine", true, true, {3, 3, k123}, {}, kFullLine - 2 * kTileSize},
        // The board cell decides the copy, also for a digit of the piece.
        {"PieceOverAMarkedCell", true, true, {2, 8, k123}, {{2, 8}}, kFullLine},
    }),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(ShellTest, LimitLineLiesOnTheBorderBetweenRowsTwoAndThree) {
  Create();
  StartGame(false);
  form.RefleshImage();
  const Bitmap& shown = platform.shown;
  for (int y = 115; y <= 120; ++y) {
    SCOPED_TRACE(y);
    const bool onLine = y == 117 || y == 118;
    EXPECT_EQ(shown.Pixel(99, y) == kRed, false);
    EXPECT_EQ(shown.Pixel(100, y) == kRed, onLine);
    EXPECT_EQ(shown.Pixel(211, y) == kRed, onLine);
    EXPECT_EQ(shown.Pixel(212, y) == kRed, false);
  }
  EXPECT_EQ(CountRed(shown), 2 * 112);
}

TEST_F(ShellTest, TileOffTheBoardDrawsNothing) {
  Create();
  form.FMode = Mode::smEndless;
  const Cell offBoard[] = {{-1, 0}, {7, 0}, {0, -1}, {0, -2}, {0, 17}, {-128, 127}};
  for (const auto& [col, row] : offBoard) {
    SCOPED_TRACE(std::to_string(col) + ", " + std::to_string(row));
    const Bitmap before = *form.BackBuffer;
    form.DrawBlock(col, row, 1);
    EXPECT_EQ(FirstDifference(*form.BackBuffer, before), "");
  }
}

// After a game has been on screen, the other screens must clear the board and
// the line away: the box font draws only white, so black and white is all
// that may be left.
TEST_F(ShellTest, ScreensOtherThanPlayShowNoBoardAndNoLine) {
  Create();
  const struct {
    Mode mode;
    int subState;
  } screens[] = {
      {Mode::smTitle, 0}, {Mode::smTitle, 1}, {Mode::smKeyConfig, 0}, {Mode::smAbout, 0}};
  for (const auto& s : screens) {
    SCOPED_TRACE(static_cast<int>(s.mode) * 10 + s.subState);
    form.FMode = Mode::smEndless;
    form.SubState = 0;
    form.PzlField.SetNum(0, 16, 3);
    form.PzlField.FCells[1][16] = {2, 1};
    form.RefleshImage();
    ASSERT_EQ(CountRed(platform.shown), 2 * 112);

    form.FMode = s.mode;
    form.SubState = s.subState;
    form.RefleshImage();
    const Bitmap& shown = platform.shown;
    int other = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        other += shown.Pixel(x, y) != kBlack && shown.Pixel(x, y) != kWhite ? 1 : 0;
      }
    }
    EXPECT_EQ(other, 0);
  }
}

}  // namespace
}  // namespace veldran::test
