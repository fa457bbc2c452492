// Throws arbitrary bytes at the replay reader, once as they come and once with
// a right checksum added, so that the fuzzer gets past it into the header and
// the records. Checks what the game relies on: no crash, leak or stray read,
// every refusal a ReplayError, a replay that reads writes back to the same
// replay, and a short one plays through the window's code to its end whatever
// its records say.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "replay.h"
#include "replay_driver.h"

namespace {

// Long games are played by the tests; here many short ones.
constexpr std::uint32_t kMostTicksPlayed = 3000;

void Take(std::string_view bytes) {
  using namespace veldran;
  Replay replay;
  try {
    replay = DecodeReplay(bytes);
  } catch (const ReplayError&) {
    return;
  }
  FUZZ_CHECK(DecodeReplay(EncodeReplay(replay)) == replay);
  if (replay.result.ticks <= kMostTicksPlayed) {
    const ReplayVerdict verdict = VerifyReplay(replay);
    FUZZ_CHECK(verdict.reproduced.ticks <= replay.result.ticks);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Take(bytes);
  std::string sealed(bytes);
  const std::uint32_t crc = veldran::ReplayChecksum(sealed);
  for (int i = 0; i < 4; ++i) {
    sealed += static_cast<char>(crc >> (8 * i));
  }
  Take(sealed);
  return 0;
}
