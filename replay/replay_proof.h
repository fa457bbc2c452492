// Whether a recorded game played back went as it was recorded: the field's
// fingerprint where the recording checked it, every record taken, and the
// result the recording claims, ticks included. The first tick where it went
// otherwise is the verdict.
#pragma once

#include <cstdint>
#include <optional>

#include "replay.h"
#include "replay_cursor.h"

namespace veldran {

class ReplayProof {
 public:
  explicit ReplayProof(const ReplayResult& claimed) : claimed_(claimed) {}

  // A Check record was reached with the field's fingerprint `field`.
  void Checked(const ReplayRecord& record, std::uint32_t field) {
    if (!firstDesync_ && field != record.check) {
      firstDesync_ = record.tick;
    }
  }
  // Where the game first went otherwise than recorded, once it has played
  // to `reproduced` and `cursor` has handed back what it was going to;
  // nullopt when it played to the recorded result. A game that ends before
  // the ticks it claims, or leaves records untaken, goes otherwise where it
  // stopped.
  std::optional<std::uint32_t> FirstDesync(const ReplayResult& reproduced,
                                           const ReplayCursor& cursor) const {
    if (firstDesync_) {
      return firstDesync_;
    }
    if (!(reproduced == claimed_) || !cursor.Done()) {
      return reproduced.ticks;
    }
    return std::nullopt;
  }

 private:
  ReplayResult claimed_;
  std::optional<std::uint32_t> firstDesync_;
};

}  // namespace veldran
