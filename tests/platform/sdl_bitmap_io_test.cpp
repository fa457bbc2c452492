// BMP files through SDL: what our writer writes, the other common layout,
// files that are no picture, and the tile sheet the game ships.
#include "sdl_bitmap_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bmp_writer.h"

namespace veldran::test {
namespace {

namespace fs = std::filesystem;

class LoadBmpFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("veldran_bmp_io_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  fs::path dir_;
};

Bitmap Sample() {
  Bitmap bitmap(3, 2);  // odd width: rows are padded
  bitmap.SetPixel(0, 0, 0xFF0000);
  bitmap.SetPixel(1, 0, 0x00FF00);
  bitmap.SetPixel(2, 0, 0x0000FF);
  bitmap.SetPixel(0, 1, 0x123456);
  bitmap.SetPixel(2, 1, 0xFFFFFF);
  return bitmap;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
}

// A 32-bit top-down BMP (negative height), the other common layout, with
// junk in the fourth byte of each pixel.
std::vector<std::uint8_t> TopDown32(const Bitmap& bitmap) {
  std::vector<std::uint8_t> out = {'B', 'M'};
  const std::uint32_t imageBytes = 4u * bitmap.Width() * bitmap.Height();
  Put32(out, 54 + imageBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(bitmap.Width()));
  Put32(out, static_cast<std::uint32_t>(-bitmap.Height()));
  out.insert(out.end(), {1, 0, 32, 0});  // planes, bits per pixel
  Put32(out, 0);                         // uncompressed
  Put32(out, imageBytes);
  for (int i = 0; i < 4; ++i) {
    Put32(out, 0);
  }
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      Put32(out, bitmap.Pixel(x, y) | 0x7F000000);
    }
  }
  return out;
}

TEST_F(LoadBmpFileTest, ReadsWhatSaveBmpWrote) {
  const std::string path = Path("saved.bmp");
  SaveBmp(Sample(), path);
  EXPECT_EQ(LoadBmpFile(path), Sample());
}

// The compact form: runs longer than one count can hold, a row of lone
// pixels, a picture of 256 colours (the largest palette), and one of 257,
// which falls back to 24 bits.
TEST_F(LoadBmpFileTest, ReadsWhatSaveBmpWroteInTheCompactForm) {
  Bitmap runs(600, 3);
  runs.canvas.BrushColor = 0x3366CC;
  runs.canvas.FillRect(10, 0, 590, 2);
  for (int x = 0; x < runs.Width(); x += 2) {
    runs.SetPixel(x, 2, kWhite);
  }
  const auto shades = [](int colours) {
    Bitmap picture(colours, 2);
    for (int x = 0; x < colours; ++x) {
      picture.SetPixel(x, 0, static_cast<Rgb>(x) * 0x000101);
    }
    return picture;
  };
  const struct {
    const char* name;
    Bitmap picture;
    int bitsPerPixel;
  } cases[] = {{"sample", Sample(), 8},
               {"runs", runs, 8},
               {"256 colours", shades(256), 8},
               {"257 colours", shades(257), 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("compact.bmp");
    SaveBmp(c.picture, path, BmpEncoding::Compact);
    EXPECT_EQ(EncodeBmp(c.picture, BmpEncoding::Compact)[28], c.bitsPerPixel);
    EXPECT_EQ(LoadBmpFile(path), c.picture);
  }
}

TEST_F(LoadBmpFileTest, ReadsTopDown32BitFilesKeepingOnlyTheColour) {
  EXPECT_EQ(LoadBmpFile(Write("topdown.bmp", TopDown32(Sample()))), Sample());
}

TEST_F(LoadBmpFileTest, ErrorsNameTheFileAndTheTrouble) {
  std::vector<std::uint8_t> truncated = EncodeBmp(Sample());
  truncated.resize(truncated.size() - 5);
  std::vector<std::uint8_t> headerOnly = EncodeBmp(Sample());
  headerOnly.resize(20);
  const std::string text = "[Settings]\nLevel=3\n";

  struct Case {
    const char* name;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"missing", Path("no-such-file.bmp")},
      {"text", Write("settings.bmp", std::vector<std::uint8_t>(text.begin(), text.end()))},
      {"empty", Write("empty.bmp", {})},
      {"pixels cut short", Write("truncated.bmp", truncated)},
      {"header cut short", Write("header.bmp", headerOnly)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LoadBmpFile(c.path);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.path), std::string::npos) << message;
      EXPECT_GT(message.size(), c.path.size() + 30) << "says what is wrong: " << message;
    }
  }
}

TEST(TileSheetTest, IsOneRowOfAtLeastEightTiles) {
  const Bitmap sheet = LoadBmpFile(VELDRAN_SOURCE_DIR "/assets/block.bmp");
  EXPECT_EQ(sheet.Height(), 16);
  EXPECT_GE(sheet.Width(), 8 * 16);
  EXPECT_EQ(sheet.Width() % 16, 0);
}

}  // namespace
}  // namespace veldran::test
