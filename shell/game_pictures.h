// The seam's pictures part: the tile sheet read from its file, the face the
// texts are drawn in, and the window that shows each finished picture.
#pragma once

#include <string>

#include "bitmap.h"
#include "text_rasterizer.h"

namespace veldran {

class GamePictures {
 public:
  virtual ~GamePictures() = default;

  // Throws std::runtime_error naming the file and what is wrong with it.
  virtual Bitmap LoadBitmap(const std::string& path) = 0;
  // The game's fixed-pitch face.
  virtual TextRasterizer& Font() = 0;
  // Shows this picture in the window until the next call. Only the parts in
  // picture.Drawn() can differ from the picture handed over before; the
  // caller forgets them afterwards.
  virtual void ShowPicture(const Bitmap& picture) = 0;
};

// Pictures nobody sees: a blank tile sheet of the size the game needs, texts
// that cover nothing, and no window.
class NullPictures final : public GamePictures {
 public:
  Bitmap LoadBitmap(const std::string& path) override;
  TextRasterizer& Font() override { return font_; }
  void ShowPicture(const Bitmap&) override {}

 private:
  class NoText final : public TextRasterizer {
   public:
    TextMask Render(std::string_view, int) override { return {}; }
  };
  NoText font_;
};

}  // namespace veldran
