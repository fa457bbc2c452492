// Text for the canvas, drawn with IPAGothic through SDL_ttf on a fixed grid of
// character cells: a full-width character is one em wide, a half-width one
// half an em, whatever the face's own advances say.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sdl_wrap.h"
#include "text_layout.h"
#include "text_rasterizer.h"

namespace veldran {

// The file of the IPAGothic face as fontconfig knows it, if installed.
std::optional<std::string> FindIpaGothic();

// What the player is told when the face is missing; `detail` says what was
// found instead.
std::string MissingFaceMessage(std::string_view detail);

class TtfTextRasterizer : public TextRasterizer {
 public:
  // Finds IPAGothic; throws std::runtime_error (MissingFaceMessage) if absent.
  TtfTextRasterizer();
  // Uses the face in `facePath`; throws std::runtime_error if it cannot be opened.
  explicit TtfTextRasterizer(std::string facePath);

  TextMask Render(std::string_view utf8, int points) override;

  // Whether the face has a glyph of its own for `c`; one it lacks would be
  // drawn as the face's box for a missing character.
  bool HasGlyph(char32_t c);

 private:
  struct Glyph {
    int left = 0;  // of the coverage, relative to the cell's top-left corner
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
  };

  // Sets the face to `cellHeight`; its baseline, from the top of the cell.
  int UseSize(int cellHeight);
  const Glyph& GlyphFor(int cellHeight, char32_t c);
  Glyph RenderGlyph(int cellHeight, char32_t c);

  sdl::TtfLibrary library_;  // declared first: outlives the font below
  std::string facePath_;
  // One open face serves every size: SDL_ttf sets it to another size in
  // place, which costs far less than a face per size, and glyphs are asked of
  // it only once each.
  sdl::FontPtr font_;
  int fontCell_ = 0;                                 // the size font_ is set to
  std::map<int, int> baselines_;                     // by cell height
  std::unordered_map<std::uint64_t, Glyph> glyphs_;  // by cell height and code point
};

}  // namespace veldran
