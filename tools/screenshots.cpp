// Pictures of every screen for the docs, drawn by the window code itself with
// the real face and tile sheet, entirely off screen: no display is needed. The
// screens are those of the tests' screen tour, whose clock stands still unless
// moved and whose digits are dealt from a script, so every run draws the same
// pictures.
//
// Usage: screenshots [--lang CODE] OUTPUT_DIR [ASSETS_DIR]
// Writes one BMP per screen into OUTPUT_DIR, its texts in the language CODE
// (ja, the default, or en); ASSETS_DIR (the folder holding block.bmp)
// defaults to the source tree's assets/.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "bmp_writer.h"
#include "language.h"
#include "main_form.h"
#include "screen_tour.h"
#include "sdl_bitmap_io.h"
#include "ttf_text.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string_view language = veldran::kJapanese;
  if (args.size() >= 2 && args[0] == "--lang") {
    const auto code = veldran::ParseLanguage(args[1]);
    if (!code) {
      std::cerr << "screenshots: --lang takes " << veldran::LanguageChoices() << "\n";
      return 2;
    }
    language = *code;
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty() || args.size() > 2) {
    std::cerr << "usage: screenshots [--lang CODE] OUTPUT_DIR [ASSETS_DIR]\n";
    return 2;
  }
  const std::filesystem::path assets =
      args.size() == 2 ? std::filesystem::path(args[1]) : VELDRAN_SOURCE_DIR "/assets";
  const std::filesystem::path out = args[0];
  try {
    std::filesystem::create_directories(out);
    veldran::TtfTextRasterizer font;
    veldran::test::ScreenTour tour(
        font, veldran::LoadBmpFile((assets / veldran::kTileSheetName).string()), language);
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
