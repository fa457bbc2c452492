// A replay's records handed back in the order they came, those due before
// each tick at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "replay.h"

namespace veldran {

class ReplayCursor {
 public:
  // `records` must outlive the cursor and stay as they are.
  explicit ReplayCursor(const std::vector<ReplayRecord>& records) : records_(records) {}

  // The records not handed back yet that came once `ticks` ticks had run,
  // or earlier: what is to be applied before the next tick runs. At most
  // `most` of them; the rest come with the next call.
  std::span<const ReplayRecord> DueAt(std::uint32_t ticks,
                                      std::size_t most = std::numeric_limits<std::size_t>::max());
  // Whether records of `ticks` or earlier are still to come.
  bool AnyDueAt(std::uint32_t ticks) const {
    return next_ < records_.size() && records_[next_].tick <= ticks;
  }
  // Whether the next record is the field's check after `ticks` ticks.
  bool CheckDueAt(std::uint32_t ticks) const {
    return AnyDueAt(ticks) && records_[next_].input == ReplayInput::Check;
  }
  // Every record has been handed back.
  bool Done() const { return next_ == records_.size(); }

 private:
  std::span<const ReplayRecord> records_;
  std::size_t next_ = 0;
};

}  // namespace veldran
