// Pictures of every screen for the docs, drawn by the window code itself with
// the real face and tile sheet, entirely off screen: no display is needed. The
// screens are those of the tests' screen tour, whose clock stands still unless
// moved and whose digits are dealt from a script, so every run draws the same
// pictures.
//
// Usage: screenshots OUTPUT_DIR [ASSETS_DIR]
// Writes one BMP per screen into OUTPUT_DIR; ASSETS_DIR (the folder holding
// block.bmp) defaults to the source tree's assets/.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "bmp_writer.h"
#include "main_form.h"
#include "screen_tour.h"
#include "sdl_bitmap_io.h"
#include "ttf_text.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: screenshots OUTPUT_DIR [ASSETS_DIR]\n";
    return 2;
  }
  const std::filesystem::path assets = argc == 3 ? argv[2] : VELDRAN_SOURCE_DIR "/assets";
  const std::filesystem::path out = argv[1];
  try {
    std::filesystem::create_directories(out);
    veldran::TtfTextRasterizer font;
    veldran::test::ScreenTour tour(
        font, veldran::LoadBmpFile((assets / veldran::kTileSheetName).string()));
    tour.Run([&](std::string_view name, const veldran::Bitmap& picture) {
      const std::string path = (out / (std::string(name) + ".bmp")).string();
      veldran::SaveBmp(picture, path);
      std::cout << path << "\n";
    });
  } catch (const std::exception& e) {
    std::cerr << "screenshots: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
