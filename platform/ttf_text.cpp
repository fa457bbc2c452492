#include "ttf_text.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace veldran {

namespace {

constexpr char kFaceFamily[] = "IPAGothic";
constexpr char kFacePackage[] = "fonts-ipafont-gothic";
constexpr char32_t kReplacement = 0xFFFD;
constexpr int kMaxPoints = 720;  // far beyond any screen; keeps a bad size from eating memory

struct Range {
  char32_t first;
  char32_t last;
};

// Sorted. East Asian wide and full-width blocks, plus the symbols that Japanese
// faces (and the old double-byte code pages) give a full cell: Greek, Cyrillic,
// quotes, arrows, box drawing, shapes and the like.
constexpr std::array kFullWidth = {
    Range{0x00A2, 0x00A3},   Range{0x00A7, 0x00A8},   Range{0x00AC, 0x00AC},
    Range{0x00B0, 0x00B1},   Range{0x00B4, 0x00B4},   Range{0x00B6, 0x00B6},
    Range{0x00D7, 0x00D7},   Range{0x00F7, 0x00F7},   Range{0x0391, 0x03A9},
    Range{0x03B1, 0x03C9},   Range{0x0401, 0x0401},   Range{0x0410, 0x044F},
    Range{0x0451, 0x0451},   Range{0x1100, 0x115F},   Range{0x2010, 0x2010},
    Range{0x2014, 0x2016},   Range{0x2018, 0x2019},   Range{0x201C, 0x201D},
    Range{0x2020, 0x2021},   Range{0x2025, 0x2026},   Range{0x2030, 0x2030},
    Range{0x2032, 0x2033},   Range{0x203B, 0x203B},   Range{0x2103, 0x2103},
    Range{0x2116, 0x2116},   Range{0x2121, 0x2121},   Range{0x212B, 0x212B},
    Range{0x2160, 0x217F},   Range{0x2190, 0x22FF},   Range{0x2312, 0x2312},
    Range{0x2460, 0x24FF},   Range{0x2500, 0x257F},   Range{0x25A0, 0x27BF},
    Range{0x2E80, 0x303F},   Range{0x3041, 0x33FF},   Range{0x3400, 0x4DBF},
    Range{0x4E00, 0x9FFF},   Range{0xA000, 0xA4CF},   Range{0xA960, 0xA97F},
    Range{0xAC00, 0xD7A3},   Range{0xF900, 0xFAFF},   Range{0xFE10, 0xFE19},
    Range{0xFE30, 0xFE6F},   Range{0xFF00, 0xFF60},   Range{0xFFE0, 0xFFE6},
    Range{0x1F300, 0x1F64F}, Range{0x1F900, 0x1F9FF}, Range{0x20000, 0x2FFFD},
    Range{0x30000, 0x3FFFD},
};

constexpr bool SortedAndApart(const auto& ranges) {
  for (size_t i = 0; i < ranges.size(); ++i) {
    if (ranges[i].first > ranges[i].last ||
        (i + 1 < ranges.size() && ranges[i].last >= ranges[i + 1].first)) {
      return false;
    }
  }
  return true;
}
static_assert(SortedAndApart(kFullWidth), "IsFullWidth searches this table by halving");

// Length of the sequence a UTF-8 lead byte starts, or 0 if it cannot start one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

// The code point of the `length`-byte sequence at the start of `bytes`, or
// U+FFFD when it is truncated, overlong, a surrogate or beyond U+10FFFF.
char32_t DecodeSequence(std::string_view bytes, int length) {
  if (length == 0 || bytes.size() < static_cast<size_t>(length)) {
    return kReplacement;
  }
  constexpr std::array<unsigned char, 5> kLeadMask = {0, 0x7F, 0x1F, 0x0F, 0x07};
  constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
  char32_t c = static_cast<unsigned char>(bytes[0]) & kLeadMask[length];
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b & 0xC0) != 0x80) {
      return kReplacement;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    return kReplacement;
  }
  return c;
}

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

std::uint64_t GlyphKey(int cellHeight, char32_t c) {
  return (static_cast<std::uint64_t>(cellHeight) << 32) | c;
}

}  // namespace

int CellHeightForPoints(int points) {
  return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const int length = SequenceLength(static_cast<unsigned char>(utf8[0]));
    const char32_t c = DecodeSequence(utf8, length);
    out.push_back(c);
    // A bad sequence costs one byte, so whatever follows it still decodes.
    utf8.remove_prefix(c == kReplacement ? 1 : static_cast<size_t>(length));
  }
  return out;
}

bool IsFullWidth(char32_t c) {
  const auto after = std::upper_bound(kFullWidth.begin(), kFullWidth.end(), c,
                                      [](char32_t v, const Range& r) { return v < r.first; });
  return after != kFullWidth.begin() && c <= std::prev(after)->last;
}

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
  FaceFor(CellHeightForPoints(10));  // fail now, not in the middle of a screen
}

TtfTextRasterizer::TtfTextRasterizer(std::string facePath) : facePath_(std::move(facePath)) {
  FaceFor(CellHeightForPoints(10));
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
  mask.width = (units * em + 1) / 2;
  mask.height = em;
  mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0);

  int unitsBefore = 0;
  for (const char32_t c : text) {
    const int cellX = (unitsBefore * em + 1) / 2;
    unitsBefore += IsFullWidth(c) ? 2 : 1;
    const Glyph& glyph = GlyphFor(em, c);
    // Glyphs may overhang their cells; keep them inside the box.
    const int x0 = std::max(cellX + glyph.left, 0);
    const int y0 = std::max(glyph.top, 0);
    const int x1 = std::min(cellX + glyph.left + glyph.width, mask.width);
    const int y1 = std::min(glyph.top + glyph.height, mask.height);
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* in =
          glyph.coverage.data() + static_cast<size_t>(y - glyph.top) * glyph.width;
      std::uint8_t* out = mask.coverage.data() + static_cast<size_t>(y) * mask.width;
      for (int x = x0; x < x1; ++x) {
        out[x] = std::max(out[x], in[x - cellX - glyph.left]);
      }
    }
  }
  return mask;
}

TtfTextRasterizer::SizedFace& TtfTextRasterizer::FaceFor(int cellHeight) {
  const auto found = faces_.find(cellHeight);
  if (found != faces_.end()) {
    return found->second;
  }
  // At 72 dpi a size in points is a size in pixels, so the em is the cell.
  sdl::FontPtr font(TTF_OpenFontDPI(facePath_.c_str(), cellHeight, 72, 72));
  if (!font) {
    sdl::ThrowTtfError("cannot open the font " + facePath_);
  }
  const int ascent = TTF_FontAscent(font.get());
  const int descent = std::abs(TTF_FontDescent(font.get()));
  SizedFace face;
  face.baseline = ascent + descent > 0
                      ? static_cast<int>(std::lround(static_cast<double>(ascent) * cellHeight /
                                                     (ascent + descent)))
                      : cellHeight;
  face.font = std::move(font);
  return faces_.emplace(cellHeight, std::move(face)).first->second;
}

const TtfTextRasterizer::Glyph& TtfTextRasterizer::GlyphFor(int cellHeight, char32_t c) {
  const std::uint64_t key = GlyphKey(cellHeight, c);
  const auto found = glyphs_.find(key);
  if (found != glyphs_.end()) {
    return found->second;
  }
  return glyphs_.emplace(key, RenderGlyph(FaceFor(cellHeight), c)).first->second;
}

TtfTextRasterizer::Glyph TtfTextRasterizer::RenderGlyph(const SizedFace& face, char32_t c) const {
  // Control characters take their half cell but show nothing.
  if (c < 0x20 || c == 0x7F) {
    return {};
  }
  TTF_Font* font = face.font.get();
  constexpr SDL_Color kInk{0xFF, 0xFF, 0xFF, 0xFF};
  sdl::SurfacePtr rendered(TTF_RenderGlyph32_Blended(font, c, kInk));
  if (!rendered) {
    return {};  // a glyph that will not render is left blank, not fatal
  }
  sdl::SurfacePtr surface(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!surface) {
    return {};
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
  glyph.top = face.baseline - surfaceBaseline;
  glyph.width = surface->w;
  glyph.height = surface->h;
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
  for (int y = 0; y < glyph.height; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      static_cast<size_t>(y) * surface->pitch);
    for (int x = 0; x < glyph.width; ++x) {
      glyph.coverage[static_cast<size_t>(y) * glyph.width + x] =
          static_cast<std::uint8_t>(row[x] >> 24);
    }
  }
  return glyph;
}

}  // namespace veldran
