// The narrow seam between the game shell and the desktop it runs on. The SDL2
// side implements it for the real window; tests implement it in memory.
#pragma once

#include <string>
#include <string_view>

#include "bitmap.h"
#include "text_rasterizer.h"

namespace veldran {

inline constexpr std::string_view kAppTitle = "VELDRAN";

class ShellPlatform {
 public:
  virtual ~ShellPlatform() = default;

  // The executable's own folder, with a trailing slash.
  virtual std::string ProgramDir() = 0;
  // Throws std::runtime_error naming the file and what is wrong with it.
  virtual Bitmap LoadBitmap(const std::string& path) = 0;
  // The game's fixed-pitch face.
  virtual TextRasterizer& Font() = 0;
  // Shows this picture in the window until the next call.
  virtual void ShowPicture(const Bitmap& picture) = 0;
  // A box titled with the game's name and a single OK button; returns once
  // the player has dismissed it.
  virtual void ShowMessage(std::string_view text) = 0;
};

}  // namespace veldran
