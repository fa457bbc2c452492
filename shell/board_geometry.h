// Where the play screen's board stands in the picture, and its limit line.
#pragma once

namespace veldran {

// The board's top-left corner; each cell is a kTileSize tile.
inline constexpr int kBoardLeft = 100;
inline constexpr int kBoardTop = 70;
// The red line under the rows that must stay empty runs from kBoardLeft up to
// (not including) kLimitLineRight, kLimitLineWidth pixels thick.
inline constexpr int kLimitLineRight = 212;
inline constexpr int kLimitLineWidth = 2;
// The status panel fills every column from here to the right edge.
inline constexpr int kPanelLeft = 213;

}  // namespace veldran
