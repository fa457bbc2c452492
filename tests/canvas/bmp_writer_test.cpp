// The BMP writer's two forms byte for byte, and its errors.
#include "bmp_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace veldran::test {
namespace {

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, size_t at) {
  return bytes[at] | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Width 3 makes a row of 9 bytes padded to 12, which readers get wrong first.
Bitmap Sample() {
  Bitmap bitmap(3, 2);
  bitmap.SetPixel(0, 0, 0x112233);
  bitmap.SetPixel(2, 0, 0xA0B0C0);
  bitmap.SetPixel(1, 1, 0xFFFFFF);
  return bitmap;
}

TEST(BmpWriterTest, WritesA24BitBottomUpFileWithPaddedRows) {
  const std::vector<std::uint8_t> bytes = EncodeBmp(Sample());
  ASSERT_EQ(bytes.size(), 54u + 2 * 12);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(Read32(bytes, 2), bytes.size());
  EXPECT_EQ(Read32(bytes, 10), 54u);  // pixels start
  EXPECT_EQ(Read32(bytes, 18), 3u);   // width
  EXPECT_EQ(Read32(bytes, 22), 2u);   // height, positive: bottom row first
  EXPECT_EQ(bytes[28], 24);           // bits per pixel
  EXPECT_EQ(Read32(bytes, 30), 0u);   // uncompressed
  const std::vector<std::uint8_t> bottom(bytes.begin() + 54, bytes.begin() + 66);
  const std::vector<std::uint8_t> top(bytes.begin() + 66, bytes.end());
  EXPECT_EQ(bottom, (std::vector<std::uint8_t>{0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(top, (std::vector<std::uint8_t>{0x33, 0x22, 0x11, 0, 0, 0, 0xC0, 0xB0, 0xA0, 0, 0, 0}));
}

// The palette in the order the colours first appear from the top-left; each
// row from the bottom up as runs of (length, index), ended by 0 0, the last
// by 0 1.
TEST(BmpWriterTest, WritesFewColoursAsRunLengthCoded8BitFile) {
  const std::vector<std::uint8_t> bytes = EncodeBmp(Sample(), BmpEncoding::Compact);
  const std::size_t pixels = 54 + 4 * 4;
  ASSERT_EQ(bytes.size(), pixels + 16);
  EXPECT_EQ(Read32(bytes, 2), bytes.size());
  EXPECT_EQ(Read32(bytes, 10), pixels);
  EXPECT_EQ(bytes[28], 8);            // bits per pixel
  EXPECT_EQ(Read32(bytes, 30), 1u);   // run-length coded, 8 bits
  EXPECT_EQ(Read32(bytes, 34), 16u);  // the coded pixels' size
  EXPECT_EQ(Read32(bytes, 46), 4u);   // palette colours
  const std::vector<std::uint8_t> palette(bytes.begin() + 54, bytes.begin() + pixels);
  EXPECT_EQ(palette, (std::vector<std::uint8_t>{0x33, 0x22, 0x11, 0, 0, 0, 0, 0, 0xC0, 0xB0, 0xA0,
                                                0, 0xFF, 0xFF, 0xFF, 0}));
  const std::vector<std::uint8_t> runs(bytes.begin() + pixels, bytes.end());
  EXPECT_EQ(runs, (std::vector<std::uint8_t>{1, 1, 1, 3, 1, 1, 0, 0, 1, 0, 1, 1, 1, 2, 0, 1}));
}

TEST(BmpWriterTest, SavesTheEncodedBytes) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "veldran_bmp_writer_test.bmp").string();
  SaveBmp(Sample(), path);
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
  EXPECT_EQ(written, EncodeBmp(Sample()));
  std::filesystem::remove(path);
}

TEST(BmpWriterTest, FailureNamesTheFile) {
  const std::string path = "/nonexistent-directory/shot.bmp";
  try {
    SaveBmp(Sample(), path);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace veldran::test
