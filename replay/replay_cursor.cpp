// The cursor's walk over the records, which stand in the order of their ticks.
#include "replay_cursor.h"

namespace veldran {

std::span<const ReplayRecord> ReplayCursor::DueAt(std::uint32_t ticks) {
  const std::size_t first = next_;
  while (next_ < records_.size() && records_[next_].tick <= ticks) {
    ++next_;
  }
  return records_.subspan(first, next_ - first);
}

}  // namespace veldran
