// What the panel beside the board shows with [Display] PlayInfo=1: the next
// piece, the speed and how far off its next step is, and the multiplier of
// a chain under way. Drawn in the panel's free rows, below BLOCK.
#include <algorithm>
#include <optional>
#include <string>

#include "board_geometry.h"
#include "catalogue.h"
#include "main_form.h"

namespace veldran {
namespace {

constexpr int kInfoLeft = 232;
constexpr int kValueLeft = 340;
constexpr int kNextLabelTop = 230;
constexpr int kNextPieceTop = 248;
constexpr int kSpeedTop = 305;
constexpr int kSpeedUpTop = 320;
constexpr int kChainTop = 345;
constexpr int kFastestLevel = kStartWait - kFastestWait;

// TRANSLATORS: the panel beside the board, shown with PlayInfo=1: the piece
// that comes next, drawn below this label.
constexpr const char* kNextLabel = N_("ネクスト");
// TRANSLATORS: the game's speed, 0 to 9, follows.
constexpr const char* kSpeedLabel = N_("スピード");
// TRANSLATORS: the blocks still to erase before the game gets faster follow.
constexpr const char* kSpeedUpLabel = N_("加速まで");
// TRANSLATORS: the multiplier of a chain under way (x2, x4, ...) follows.
constexpr const char* kChainLabel = N_("連鎖");

}  // namespace

int SpeedLevel(const TPzlField& field) {
  return std::clamp(kStartWait - static_cast<int>(field.FWait), 0, kFastestLevel);
}

std::optional<std::int32_t> BlocksToSpeedUp(const TPzlField& field) {
  const int level = SpeedLevel(field);
  if (level >= kFastestLevel) {
    return std::nullopt;
  }
  return std::max<std::int32_t>(1, (level + 1) * kBlocksPerLevel - field.FBlockCount);
}

std::optional<std::int32_t> ChainMultiplier(const TPzlField& field) {
  // The last scan found sets, which wait to be erased: the rate they scored
  // at is the one before the scan doubled it for the next link.
  if (field.FBlockActive || field.FSetCount == 0) {
    return std::nullopt;
  }
  const std::int32_t applied = field.FRate / kChainRateFactor;
  return applied > 1 ? std::optional(applied) : std::nullopt;
}

void TFrm_Main::DrawPlayInfo(Canvas& c) const {
  c.FontSize = 10;
  c.TextOut(kInfoLeft, kNextLabelTop, Translate(TextLanguage, kNextLabel));
  if (PzlField.FNextDealt) {
    c.Mode = CopyMode::Plain;
    // Top digit first, as the piece stands once it has entered.
    for (int i = 0; i < kPieceDigits; ++i) {
      const int tile = PzlField.FNext.FNums[static_cast<std::size_t>(kPieceDigits - 1 - i)];
      c.CopyRect(kInfoLeft, kNextPieceTop + kTileSize * i, *TileSheet, kTileSize * tile, 0,
                 kTileSize, kTileSize);
    }
  }
  c.TextOut(kInfoLeft, kSpeedTop, Translate(TextLanguage, kSpeedLabel));
  c.TextOut(kValueLeft, kSpeedTop, std::to_string(SpeedLevel(PzlField)));
  c.TextOut(kInfoLeft, kSpeedUpTop, Translate(TextLanguage, kSpeedUpLabel));
  const auto blocks = BlocksToSpeedUp(PzlField);
  c.TextOut(kValueLeft, kSpeedUpTop, blocks ? std::to_string(*blocks) : "-");
  if (const auto chain = ChainMultiplier(PzlField)) {
    c.TextOut(kInfoLeft, kChainTop, Translate(TextLanguage, kChainLabel));
    // Appended rather than "x" + the number: GCC 12 at -O2 takes that
    // concatenation for an overlapping copy (a known false -Wrestrict).
    std::string multiplier = "x";
    multiplier += std::to_string(*chain);
    c.TextOut(kValueLeft, kChainTop, multiplier);
  }
}

}  // namespace veldran
