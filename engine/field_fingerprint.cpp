// The field's fingerprint. The order and the widths of what is hashed are
// part of the replay file: changing them breaks every stored replay.
#include "field_fingerprint.h"

namespace veldran {

std::uint32_t FieldFingerprint(const TPzlField& field) {
  std::uint32_t hash = 2166136261u;
  const auto mix = [&hash](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      hash = (hash ^ static_cast<std::uint8_t>(value >> (8 * i))) * 16777619u;
    }
  };
  for (const auto& column : field.FCells) {
    for (const TCell& cell : column) {
      mix(cell.Num, 1);
      mix(cell.Mark, 1);
    }
  }
  mix(field.FBlockActive ? 1 : 0, 1);
  if (field.FBlockActive) {
    mix(static_cast<std::uint8_t>(field.FBlock.FCol), 1);
    mix(static_cast<std::uint8_t>(field.FBlock.FRow), 1);
    for (const std::uint8_t digit : field.FBlock.FNums) {
      mix(digit, 1);
    }
  }
  mix(field.FWait, 1);
  mix(static_cast<std::uint32_t>(field.FWaitCount), 4);
  mix(static_cast<std::uint32_t>(field.FScore), 4);
  mix(static_cast<std::uint32_t>(field.FPending), 4);
  mix(static_cast<std::uint32_t>(field.FRate), 4);
  mix(static_cast<std::uint32_t>(field.FBlockCount), 4);
  mix(field.FGameOver ? 1 : 0, 1);
  return hash;
}

}  // namespace veldran
