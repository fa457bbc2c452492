// Checking a replay: the stored ten-minute game (12,001 ticks) and the endless
// one played back off screen through the window's code, as --verify-replay
// does.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "replay.h"
#include "replay_driver.h"

namespace veldran {
namespace {

Replay Stored(const char* name) {
  std::ifstream in(std::string(VELDRAN_SOURCE_DIR "/tests/data/replays/") + name, std::ios::binary);
  if (!in) {
    throw std::runtime_error(std::string("no stored replay ") + name);
  }
  return DecodeReplay(std::string{std::istreambuf_iterator<char>(in), {}});
}

void BM_VerifyReplay(benchmark::State& state, const char* name) {
  const Replay replay = Stored(name);
  for (auto _ : state) {
    const ReplayVerdict verdict = VerifyReplay(replay);
    if (verdict.desyncTick) {
      state.SkipWithError("the stored replay no longer reproduces");
    }
    benchmark::DoNotOptimize(verdict.reproduced.score);
  }
  state.counters["ticks"] = static_cast<double>(replay.result.ticks);
}
BENCHMARK_CAPTURE(BM_VerifyReplay, tenMinutes, "ten-minute.vreplay")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VerifyReplay, endless, "endless.vreplay")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veldran

BENCHMARK_MAIN();
