// BMP files through SDL: what our writer writes, the other common layout,
// files that are no picture, and the tile sheet the game ships.
#include "sdl_bitmap_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "scratch_folder.h"
#include "source_files.h"

namespace veldran::test {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder named after the process id, so test processes running side by side do
// not overwrite each other's files; it is removed with all its contents after each test.
class LoadBmpFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("veldran_bmp_io_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The stream is a temporary, destroyed at the end of its statement, so the file is flushed and
  // closed before the path is handed to a reader.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // Only builds the name and creates nothing, which is how the missing-file case gets its path.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  fs::path dir_;
};

// Pure red, green and blue side by side show up swapped channels, and different rows show up a
// flipped picture. Pixel (1, 1) keeps the value a new Bitmap has.
Bitmap Sample() {
  Bitmap bitmap(3, 2);  // odd width: rows are padded
  bitmap.SetPixel(0, 0, 0xFF0000);
  bitmap.SetPixel(1, 0, 0x00FF00);
  bitmap.SetPixel(2, 0, 0x0000FF);
  bitmap.SetPixel(0, 1, 0x123456);
  bitmap.SetPixel(2, 1, 0xFFFFFF);
  return bitmap;
}

// Low byte first, as BMP fields are stored, whatever the machine's own order: 54 becomes 36 00 00
// 00 in hex.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
}

// A 32-bit top-down BMP (negative height), the other common layout, with
// junk in the fourth byte of each pixel.
std::vector<std::uint8_t> TopDown32(const Bitmap& bitmap) {
  std::vector<std::uint8_t> out = {'B', 'M'};
  const auto imageBytes = static_cast<std::uint32_t>(4 * bitmap.Width() * bitmap.Height());
  Put32(out, 54 + imageBytes);
  Put32(out, 0);
  // Pixels start after the 14-byte file header and the 40-byte info header.
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(bitmap.Width()));
  // The cast wraps to two's complement: a height of 2 is stored as 0xFFFFFFFE, which a reader
  // takes as -2, rows from the top down.
  Put32(out, static_cast<std::uint32_t>(-bitmap.Height()));
  out.insert(out.end(), {1, 0, 32, 0});  // planes, bits per pixel
  Put32(out, 0);                         // uncompressed
  Put32(out, imageBytes);
  // Both resolutions and both colour counts, left at zero; they complete the 40 bytes announced
  // above.
  for (int i = 0; i < 4; ++i) {
    Put32(out, 0);
  }
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      // Written low byte first, the colour lands as blue, green, red, and the 0x7F becomes the
      // fourth byte, which the loader must drop for the pictures to compare equal.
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
  // The filled rows run well past 255 pixels, the most a one-byte run count can hold, so each run
  // has to be split.
  runs.canvas.BrushColor = 0x3366CC;
  runs.canvas.FillRect(10, 0, 590, 2);
  for (int x = 0; x < runs.Width(); x += 2) {
    runs.SetPixel(x, 2, kWhite);
  }
  // The first row holds one distinct colour per column. The second is left as a new Bitmap has it,
  // and must add no further colour for 256 to be the exact count.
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
    // Byte 28 is the low byte of the bits-per-pixel field: 14 bytes of file header, then 14 into
    // the info header. It proves which form was chosen, which the round trip alone would not show.
    EXPECT_EQ(EncodeBmp(c.picture, BmpEncoding::Compact)[28], c.bitsPerPixel);
    EXPECT_EQ(LoadBmpFile(path), c.picture);
  }
}

TEST_F(LoadBmpFileTest, ReadsTopDown32BitFilesKeepingOnlyTheColour) {
  EXPECT_EQ(LoadBmpFile(Write("topdown.bmp", TopDown32(Sample()))), Sample());
}

TEST_F(LoadBmpFileTest, ErrorsNameTheFileAndTheTrouble) {
  std::vector<std::uint8_t> truncated = EncodeBmp(Sample());
  // Five bytes is more than the three of padding a row can end with, so real pixel data is
  // missing.
  truncated.resize(truncated.size() - 5);
  std::vector<std::uint8_t> headerOnly = EncodeBmp(Sample());
  // Leaves the 14-byte file header whole and only six bytes of the info header.
  headerOnly.resize(20);
  const std::string text = "[Settings]\nLevel=3\n";

  struct Case {
    const char* name;
    std::string path;
  };
  // Write runs while the table is built, so the files are there before the first load.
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
      // Asks for at least 31 characters besides the path, so that a reason is given without fixing
      // its wording.
      EXPECT_GT(message.size(), c.path.size() + 30) << "says what is wrong: " << message;
    }
  }
}

// An RLE8 file whose pixel data is only the end-of-picture code: a thousand
// bytes however large a picture the header declares, which is what makes an
// unchecked size so cheap to abuse.
std::vector<std::uint8_t> EmptyRle8(std::int32_t width, std::int32_t height) {
  // File header, info header and 256 palette entries of four bytes: 1078, and 1080 for the whole
  // file with the two bytes of pixel data.
  constexpr std::uint32_t kPixelsAt = 14 + 40 + 256 * 4;
  std::vector<std::uint8_t> out = {'B', 'M'};
  Put32(out, kPixelsAt + 2);
  Put32(out, 0);
  Put32(out, kPixelsAt);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  out.insert(out.end(), {1, 0, 8, 0});
  Put32(out, 1);  // RLE8
  Put32(out, 2);
  for (int i = 0; i < 4; ++i) {
    Put32(out, 0);
  }
  for (std::uint32_t i = 0; i < 256; ++i) {
    Put32(out, i * 0x010101);
  }
  // A zero count followed by 1 ends an RLE8 picture at once, so the file is complete without
  // naming a single pixel.
  out.insert(out.end(), {0, 1});
  return out;
}

// The oldest header kind, whose sizes are unsigned 16-bit fields.
std::vector<std::uint8_t> CoreHeader(std::uint16_t width, std::uint16_t height) {
  std::vector<std::uint8_t> out = {'B', 'M'};
  Put32(out, 26 + 6);
  Put32(out, 0);
  Put32(out, 26 + 6);
  Put32(out, 12);
  // Width and height go low byte first, 65535 as FF FF, then one plane and 24 bits per pixel.
  out.insert(out.end(), {static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                         static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8),
                         1, 0, 24, 0, 0, 0, 0, 0, 0, 0});
  return out;
}

// Messages give sizes without their sign. The most negative height is the hard one: 2147483648
// does not fit a signed 32-bit integer, so it cannot be negated in that type. The literals 2049
// and 2048 assume kMaxPictureSide is 2048 and must follow it if it changes.
TEST(DecodeBmpTest, RefusesAnAbsurdSizeFromTheHeaderAlone) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* declared;
  };
  const std::vector<Case> cases = {
      {"ten thousand square", EmptyRle8(10000, 10000), "10000 x 10000"},
      {"two million rows", EmptyRle8(128, 2000000), "128 x 2000000"},
      {"seven million rows", EmptyRle8(128, 7208976), "128 x 7208976"},
      {"one past the bound", EmptyRle8(kMaxPictureSide + 1, 16), "2049 x 16"},
      {"top-down, one past", EmptyRle8(128, -(kMaxPictureSide + 1)), "128 x 2049"},
      {"most negative height", EmptyRle8(128, INT32_MIN), "128 x 2147483648"},
      {"negative width", EmptyRle8(-100000, 16), "100000 x 16"},
      {"16-bit header, widest", CoreHeader(65535, 16), "65535 x 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DecodeBmp(c.bytes, "sheet.bmp");
      ADD_FAILURE() << "decoded";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("sheet.bmp"), std::string::npos) << message;
      EXPECT_NE(message.find(c.declared), std::string::npos) << message;
      EXPECT_NE(message.find("at most 2048 x 2048"), std::string::npos) << message;
    }
  }
}

// The bound itself is allowed, on either side and in either row order, and a negative height in
// the file comes out as a positive Height().
TEST(DecodeBmpTest, DecodesUpToTheBoundAndFromMemoryAsFromAFile) {
  const Bitmap wide = DecodeBmp(EmptyRle8(kMaxPictureSide, 16), "wide.bmp");
  EXPECT_EQ(wide.Width(), kMaxPictureSide);
  EXPECT_EQ(wide.Height(), 16);
  const Bitmap tall = DecodeBmp(EmptyRle8(16, -kMaxPictureSide), "tall.bmp");
  EXPECT_EQ(tall.Height(), kMaxPictureSide);
  EXPECT_EQ(DecodeBmp(EncodeBmp(Sample()), "sample.bmp"), Sample());
  EXPECT_EQ(DecodeBmp(TopDown32(Sample()), "sample.bmp"), Sample());
}

TEST_F(LoadBmpFileTest, RefusesAFileLongerThanAnyPictureWithinTheBound) {
  const std::string path = Path("long.bmp");
  std::vector<std::uint8_t> bytes = EncodeBmp(Sample());
  // The added zeros follow a complete, valid picture, so the length alone, one byte over the
  // limit, is the reason to refuse it.
  bytes.resize(kMaxBmpFileBytes + 1);
  Write("long.bmp", bytes);
  try {
    LoadBmpFile(path);
    ADD_FAILURE() << "loaded";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(std::to_string(kMaxBmpFileBytes + 1) + " bytes"), std::string::npos)
        << message;
  }
}

// Tiles are 16 pixels square, so the width must be a whole number of them and at least 128.
TEST(TileSheetTest, IsOneRowOfAtLeastEightTiles) {
  const Bitmap sheet = LoadBmpFile(SourcePath("assets/block.bmp"));
  EXPECT_EQ(sheet.Height(), 16);
  EXPECT_GE(sheet.Width(), 8 * 16);
  EXPECT_EQ(sheet.Width() % 16, 0);
}

// Only hang detection: a refusal takes microseconds.
constexpr auto kHangLimit = std::chrono::seconds(20);

// Loads `path` as the game loads its tile sheet, giving up (and freeing a
// reader stuck on a FIFO by opening its other end) if that never returns.
std::string LoadError(const std::string& path) {
  // The async policy forces a thread of its own; a deferred load would not start until get() and
  // the time limit would mean nothing. The path is captured by copy.
  auto load = std::async(std::launch::async, [path]() -> std::string {
    try {
      LoadBmpFile(path);
      return "(loaded)";
    } catch (const std::runtime_error& e) {
      return e.what();
    }
  });
  if (load.wait_for(kHangLimit) == std::future_status::timeout) {
    ADD_FAILURE() << "still waiting on " << path;
    // Without O_NONBLOCK this open could itself hang when no reader is there. Opening and closing
    // the writing end gives a stuck reader its end of file, so that get() below can return.
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
      ::close(writer);
    }
  }
  return load.get();
}

TEST(TileSheetFileTest, LoaderRefusesAnythingButAFileByWhatItIs) {
  ScratchFolder files("tile_not_a_file");
  // The path must appear between "picture " and a colon, so even for a link the message names the
  // path that was asked for; the dangling case also expects the missing target's name.
  const struct {
    const char* name;
    std::string path;
    const char* reason;
  } cases[] = {
      {"fifo", files.MakeFifo("fifo.bmp"), "a named pipe (FIFO), not a file"},
      {"folder", files.MakeFolder("folder.bmp"), "a folder, not a file"},
      {"socket", files.MakeSocket("socket.bmp"), "a socket, not a file"},
      {"character device", "/dev/null", "a character device, not a file"},
      {"dangling link", files.MakeDanglingLink("dangling.bmp"),
       "gone-dangling.bmp\", which does not exist"},
      {"link loop", files.MakeLinkLoop("loop.bmp"), "a symbolic link that goes round in a loop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& path = c.path;
    const std::string message = LoadError(path);
    EXPECT_NE(message.find("picture " + path + ":"), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace veldran::test
