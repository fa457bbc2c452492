// What the game's own screens share.
#include "own_screen.h"

#include "bitmap.h"

namespace veldran {

void StartOwnScreen(Canvas& c, std::string_view heading, int size) {
  c.BrushColor = kBlack;
  c.FillRect(0, 0, kScreenWidth, kScreenHeight);
  c.FontColor = kWhite;
  c.FontSize = 16;
  c.TextOut(10, 10, heading);
  c.FontSize = size;
}

}  // namespace veldran
