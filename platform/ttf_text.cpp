// IPAGothic found through fontconfig and drawn with SDL_ttf, glyph by glyph,
// into the grid of character cells.
#include "ttf_text.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>

#include "bitmap.h"
#include "file_error.h"
#include "read_at_file.h"
#include "utf8.h"

namespace veldran {

namespace {

constexpr char kFaceFamily[] = "IPAGothic";
constexpr char kFacePackage[] = "fonts-ipafont-gothic";
constexpr int kMaxPoints = 720;  // far beyond any screen; keeps a bad size from eating memory

using PatternPtr = std::unique_ptr<FcPattern, sdl::Releaser<FcPatternDestroy>>;
using ConfigPtr = std::unique_ptr<FcConfig, sdl::Releaser<FcConfigDestroy>>;

bool HasFamily(FcPattern* pattern, std::string_view family) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    if (family == reinterpret_cast<const char*>(value)) {
      return true;
    }
  }
  return false;
}

std::string FirstFamily(FcPattern* pattern) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &value) != FcResultMatch) {
    return "no face at all";
  }
  return std::string("\"") + reinterpret_cast<const char*>(value) + "\"";
}

// Either the face's file or, when it is missing, a description of what was found.
std::pair<std::optional<std::string>, std::string> MatchIpaGothic() {
  // A private configuration, released afterwards: the face is looked up once,
  // and fontconfig's shared one would otherwise stay allocated for good.
  const ConfigPtr config(FcInitLoadConfigAndFonts());
  if (!config) {
    return {std::nullopt, "fontconfig could not start"};
  }
  PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(kFaceFamily)));
  if (!pattern) {
    return {std::nullopt, "fontconfig could not parse the face name"};
  }
  FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(config.get(), pattern.get(), &result));
  if (!match) {
    return {std::nullopt, "fontconfig found no face"};
  }
  // fontconfig always offers something; only the fixed-pitch face will do.
  if (!HasFamily(match.get(), kFaceFamily)) {
    return {std::nullopt, "fontconfig offered " + FirstFamily(match.get()) + " instead"};
  }
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    return {std::nullopt, "fontconfig knows the face but not its file"};
  }
  std::string path = reinterpret_cast<const char*>(file);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return {std::nullopt, "its file " + path + " is missing"};
  }
  return {std::move(path), {}};
}

// The face's file as SDL_ttf reads it: each read one pread at the place the
// last seek named. Through stdio (SDL_RWFromFile) nearly every one of
// FreeType's reads, which jump about the file, was a seek and a refill of the
// buffer: thousands of system calls before the first picture.
SDL_RWops* OpenReadAtStream(const std::string& path) {
  struct Stream {
    ReadAtFile file;
    Sint64 at = 0;
  };
  std::unique_ptr<Stream> stream;
  try {
    stream = std::make_unique<Stream>(Stream{ReadAtFile(path)});
  } catch (const FileError& e) {
    throw std::runtime_error("cannot open the font " + path + ": " + e.Reason());
  }
  SDL_RWops* rw = sdl::Check(SDL_AllocRW(), "cannot open the font " + path);
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = stream.release();
  rw->size = [](SDL_RWops* r) -> Sint64 {
    return static_cast<Sint64>(static_cast<Stream*>(r->hidden.unknown.data1)->file.Size());
  };
  rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
    Stream& s = *static_cast<Stream*>(r->hidden.unknown.data1);
    const Sint64 from = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? s.at
                                                : static_cast<Sint64>(s.file.Size());
    if (from + offset < 0) {
      return SDL_SetError("seek before the start of the font");
    }
    s.at = from + offset;
    return s.at;
  };
  rw->read = [](SDL_RWops* r, void* into, size_t size, size_t count) -> size_t {
    Stream& s = *static_cast<Stream*>(r->hidden.unknown.data1);
    if (size == 0) {
      return 0;
    }
    const std::size_t got = s.file.ReadAt(static_cast<std::uint64_t>(s.at), into, size * count);
    s.at += static_cast<Sint64>(got);
    return got / size;
  };
  rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
  rw->close = [](SDL_RWops* r) -> int {
    delete static_cast<Stream*>(r->hidden.unknown.data1);
    SDL_FreeRW(r);
    return 0;
  };
  return rw;
}

std::uint64_t GlyphKey(int cellHeight, char32_t c) {
  return (static_cast<std::uint64_t>(cellHeight) << 32) | c;
}

}  // namespace

std::optional<std::string> FindIpaGothic() {
  return MatchIpaGothic().first;
}

std::string MissingFaceMessage(std::string_view detail) {
  return std::string("The Japanese font ") + kFaceFamily + " is not installed (" +
         std::string(detail) + "). Please install the Debian package " + kFacePackage +
         " (sudo apt install " + kFacePackage + ") and start the game again.";
}

TtfTextRasterizer::TtfTextRasterizer() {
  auto [path, detail] = MatchIpaGothic();
  if (!path) {
    throw std::runtime_error(MissingFaceMessage(detail));
  }
  facePath_ = std::move(*path);
  UseSize(CellHeightForPoints(10));  // fail now, not in the middle of a screen
}

TtfTextRasterizer::TtfTextRasterizer(std::string facePath) : facePath_(std::move(facePath)) {
  UseSize(CellHeightForPoints(10));
}

TextMask TtfTextRasterizer::Render(std::string_view utf8, int points) {
  if (points <= 0 || points > kMaxPoints) {
    return {};
  }
  const int em = CellHeightForPoints(points);
  const std::u32string text = DecodeUtf8(utf8);
  int units = 0;  // half cells
  for (const char32_t c : text) {
    units += IsFullWidth(c) ? 2 : 1;
  }
  TextMask mask;
  mask.width = CellOffset(units, em);
  mask.height = em;
  mask.coverage.assign(PixelCount(mask.width, mask.height), 0);

  int unitsBefore = 0;
  for (const char32_t c : text) {
    const int cellX = CellOffset(unitsBefore, em);
    unitsBefore += IsFullWidth(c) ? 2 : 1;
    const Glyph& glyph = GlyphFor(em, c);
    // Glyphs may overhang their cells; keep them inside the box.
    const int x0 = std::max(cellX + glyph.left, 0);
    const int y0 = std::max(glyph.top, 0);
    const int x1 = std::min(cellX + glyph.left + glyph.width, mask.width);
    const int y1 = std::min(glyph.top + glyph.height, mask.height);
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* in = glyph.coverage.data() + PixelIndex(0, y - glyph.top, glyph.width);
      std::uint8_t* out = mask.coverage.data() + PixelIndex(0, y, mask.width);
      for (int x = x0; x < x1; ++x) {
        out[x] = std::max(out[x], in[x - cellX - glyph.left]);
      }
    }
  }
  return mask;
}

bool TtfTextRasterizer::HasGlyph(char32_t c) {
  return TTF_GlyphIsProvided32(font_.get(), c) != 0;
}

int TtfTextRasterizer::UseSize(int cellHeight) {
  // At 72 dpi a size in points is a size in pixels, so the em is the cell.
  if (!font_) {
    font_.reset(TTF_OpenFontDPIRW(OpenReadAtStream(facePath_), 1, cellHeight, 72, 72));
    if (!font_) {
      sdl::ThrowTtfError("cannot open the font " + facePath_);
    }
    fontCell_ = cellHeight;
  } else if (fontCell_ != cellHeight) {
    if (TTF_SetFontSizeDPI(font_.get(), cellHeight, 72, 72) < 0) {
      sdl::ThrowTtfError("cannot size the font " + facePath_);
    }
    fontCell_ = cellHeight;
  }
  const auto found = baselines_.find(cellHeight);
  if (found != baselines_.end()) {
    return found->second;
  }
  const int ascent = TTF_FontAscent(font_.get());
  const int descent = std::abs(TTF_FontDescent(font_.get()));
  const int baseline = ascent + descent > 0
                           ? static_cast<int>(std::lround(static_cast<double>(ascent) * cellHeight /
                                                          (ascent + descent)))
                           : cellHeight;
  baselines_.emplace(cellHeight, baseline);
  return baseline;
}

const TtfTextRasterizer::Glyph& TtfTextRasterizer::GlyphFor(int cellHeight, char32_t c) {
  const std::uint64_t key = GlyphKey(cellHeight, c);
  const auto found = glyphs_.find(key);
  if (found != glyphs_.end()) {
    return found->second;
  }
  return glyphs_.emplace(key, RenderGlyph(cellHeight, c)).first->second;
}

TtfTextRasterizer::Glyph TtfTextRasterizer::RenderGlyph(int cellHeight, char32_t c) {
  // Control characters take their half cell but show nothing.
  if (c < 0x20 || c == 0x7F) {
    return {};
  }
  const int baseline = UseSize(cellHeight);
  TTF_Font* font = font_.get();
  constexpr SDL_Color kInk{0xFF, 0xFF, 0xFF, 0xFF};
  sdl::SurfacePtr surface(TTF_RenderGlyph32_Blended(font, c, kInk));
  if (!surface) {
    return {};  // a glyph that will not render is left blank, not fatal
  }
  // SDL_ttf renders blended glyphs as ARGB8888 already; anything else is
  // converted so the coverage can be read from the alpha byte.
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!surface) {
      return {};
    }
  }
  // SDL_ttf puts the pen's origin at x = 0 and the baseline at the font's
  // ascent, moving both only for a glyph reaching beyond them.
  int minX = 0;
  int maxX = 0;
  int minY = 0;
  int maxY = 0;
  int advance = 0;
  TTF_GlyphMetrics32(font, c, &minX, &maxX, &minY, &maxY, &advance);
  const int surfaceBaseline = std::max(TTF_FontAscent(font), maxY);
  Glyph glyph;
  glyph.left = std::min(minX, 0);
  glyph.top = baseline - surfaceBaseline;
  glyph.width = surface->w;
  glyph.height = surface->h;
  glyph.coverage.resize(PixelCount(glyph.width, glyph.height));
  for (int y = 0; y < glyph.height; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      PixelIndex(0, y, surface->pitch));
    for (int x = 0; x < glyph.width; ++x) {
      glyph.coverage[PixelIndex(x, y, glyph.width)] = static_cast<std::uint8_t>(row[x] >> 24);
    }
  }
  return glyph;
}

}  // namespace veldran
