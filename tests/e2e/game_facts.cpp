// Prints, as JSON, what the Python harness needs to know about the game: the
// picture's size, where the board, its limit line and the status panel stand,
// the window's title, the version and usage lines and the start-up messages
// (in every language), all taken from the game's own constants so the tests
// never copy them by hand.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "bitmap.h"
#include "board_geometry.h"
#include "catalogue.h"
#include "language.h"
#include "main_form.h"
#include "options.h"
#include "pzl_field.h"
#include "shell_platform.h"
#include "startup.h"
#include "tile_sheet.h"

namespace {

// A JSON string: UTF-8 passes through, quotes, backslashes and control
// characters are escaped.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (ch == '\n') {
      out += "\\n";
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

struct Box {
  int left = 0;
  int top = 0;
  int right = 0;   // excluded
  int bottom = 0;  // excluded
};

// The limit line as the board draws it: the same pen on the same canvas, so
// the rows a thick line covers come from the canvas itself.
bool MeasureLimitLine(Box& box) {
  using namespace veldran;
  Bitmap picture(kScreenWidth, kScreenHeight);
  Canvas& c = picture.canvas;
  c.PenColor = kRed;
  c.PenWidth = kLimitLineWidth;
  const int y = kBoardTop + kTileSize * kLimitRows;
  c.Line(kBoardLeft, y, kLimitLineRight, y);
  box = {picture.Width(), picture.Height(), 0, 0};
  int red = 0;
  for (int py = 0; py < picture.Height(); ++py) {
    for (int px = 0; px < picture.Width(); ++px) {
      if (picture.Pixel(px, py) == kRed) {
        ++red;
        box = {std::min(box.left, px), std::min(box.top, py), std::max(box.right, px + 1),
               std::max(box.bottom, py + 1)};
      }
    }
  }
  // A solid rectangle, or the harness could not count on it.
  return red > 0 && red == (box.right - box.left) * (box.bottom - box.top);
}

}  // namespace

int main() {
  using namespace veldran;
  Box line;
  if (!MeasureLimitLine(line)) {
    std::fprintf(stderr, "game_facts: the limit line is no solid rectangle\n");
    return 1;
  }
  std::printf("{\n  \"picture\": {\"width\": %d, \"height\": %d},\n", kScreenWidth, kScreenHeight);
  std::printf(
      "  \"board\": {\"left\": %d, \"top\": %d, \"columns\": %d, \"rows\": %d, "
      "\"tile\": %d, \"panel_left\": %d},\n",
      kBoardLeft, kBoardTop, kBoardCols, kBoardRows, kTileSize, kPanelLeft);
  std::printf(
      "  \"limit_line\": {\"left\": %d, \"top\": %d, \"right\": %d, \"bottom\": %d, "
      "\"colour\": [%u, %u, %u]},\n",
      line.left, line.top, line.right, line.bottom, kRed >> 16 & 0xFF, kRed >> 8 & 0xFF,
      kRed & 0xFF);
  std::printf("  \"title\": %s,\n  \"version\": %s,\n  \"usage\": %s,\n", Quoted(kAppTitle).c_str(),
              Quoted(VersionText()).c_str(), Quoted(UsageText()).c_str());
  std::printf("  \"files\": {\"tile_sheet\": %s, \"settings\": %s},\n",
              Quoted(kTileSheetName).c_str(), Quoted(kSettingsName).c_str());
  std::printf("  \"messages\": {\"already_running\": %s, \"tile_sheet_missing\": %s},\n",
              Quoted(kAlreadyRunningMessage).c_str(), Quoted(kTileSheetMissingMessage).c_str());
  // The same by language: {"ja": {...}, "en": {...}}.
  std::string languages;
  for (const std::string_view code : LanguageCodes()) {
    languages += (languages.empty() ? "" : ", ") + Quoted(code) +
                 ": {\"already_running\": " + Quoted(Translate(code, kAlreadyRunningMessage)) +
                 ", \"tile_sheet_missing\": " + Quoted(Translate(code, kTileSheetMissingMessage)) +
                 "}";
  }
  std::printf("  \"languages\": {%s}\n}\n", languages.c_str());
  return 0;
}
