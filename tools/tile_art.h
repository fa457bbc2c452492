// The artwork the tile sheet and the application icon share: colours, the
// digit glyphs and the colour mixing, so the icon shows the blocks of the game.
#pragma once

#include <array>
#include <string_view>

#include "bitmap.h"

namespace veldran {

inline constexpr Rgb kCellBackground = 0x141C30;
inline constexpr Rgb kCellGrid = 0x2C3854;  // top and left edges, so the cells form a grid

inline constexpr Rgb kInk = 0xFFFFFF;

// Block colours for the digits 1..7; 6 never appears in play.
inline constexpr std::array<Rgb, 7> kBlockColour = {
    0xD83030,  // 1 red
    0xF08A18,  // 2 orange
    0xD8B818,  // 3 yellow
    0x30A848,  // 4 green
    0x2868E0,  // 5 blue
    0x687078,  // 6 grey
    0xB040D0,  // 7 violet
};

// 8 x 12 digits with two-pixel strokes.
inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 12;
using Glyph = std::array<std::string_view, kGlyphHeight>;
inline constexpr std::array<Glyph, 7> kDigits = {{
    {"...##...", "..###...", ".####...", "...##...", "...##...", "...##...",  //
     "...##...", "...##...", "...##...", "...##...", ".######.", ".######."},
    {".######.", "########", "##....##", "......##", ".....###", "....###.",  //
     "...###..", "..###...", ".###....", "###.....", "########", "########"},
    {".######.", "########", "##....##", "......##", "......##", "..#####.",  //
     "..#####.", "......##", "......##", "##....##", "########", ".######."},
    {"....###.", "...####.", "..##.##.", ".##..##.", "##...##.", "##...##.",  //
     "########", "########", ".....##.", ".....##.", ".....##.", ".....##."},
    {"########", "########", "##......", "##......", "#######.", "########",  //
     "......##", "......##", "......##", "##....##", "########", ".######."},
    {".######.", "########", "##......", "##......", "#######.", "########",  //
     "##....##", "##....##", "##....##", "##....##", "########", ".######."},
    {"########", "########", "##....##", "......##", ".....##.", ".....##.",  //
     "....##..", "....##..", "...##...", "...##...", "...##...", "...##..."},
}};

// `amount` of the way from `from` to `to`, per channel, amount in 0..255.
constexpr Rgb Mix(Rgb from, Rgb to, int amount) {
  Rgb out = 0;
  for (const int shift : {16, 8, 0}) {
    const int a = static_cast<int>((from >> shift) & 0xFF);
    const int b = static_cast<int>((to >> shift) & 0xFF);
    out |= static_cast<Rgb>(a + (b - a) * amount / 255) << shift;
  }
  return out;
}

}  // namespace veldran
