// Checking a replay: the stored ten-minute game (12,001 ticks) and the endless
// one played back off screen through the window's code, as --verify-replay
// does. And opening the Records screen on a shelf of 10,000 replays: the
// folder listed, the names ranked, and the files that could rank read and
// proven, doctored ones at the top among them.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <cstdlib>
#include <filesystem>

#include "hall_of_fame.h"
#include "replay.h"
#include "replay_driver.h"
#include "replay_shelf.h"
#include "shelf_folder.h"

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

// 10,000 files of the two stored games, each named as the game names it at
// a time of its own, and 20 of each mode that claim more than they play to.
std::string MakeShelf() {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/veldran-shelf-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    throw std::runtime_error("no scratch folder");
  }
  const std::string folder = pattern;
  const Replay games[] = {Stored("endless.vreplay"), Stored("ten-minute.vreplay")};
  constexpr std::int64_t kFirstMs = 1797428700000;
  for (int i = 0; i < 10'000; ++i) {
    Replay replay = games[i % 2];
    if (i < 40) {
      replay.result.score += 1000 + i;
    }
    std::ofstream(folder + "/" + ReplayFileName(kFirstMs + i * 1000, replay), std::ios::binary)
        << EncodeReplay(replay);
  }
  return folder;
}

void BM_OpenRecords(benchmark::State& state) {
  const std::string folder = MakeShelf();
  std::size_t ranked = 0;
  for (auto _ : state) {
    const HallOfFame fame = ProveHallOfFame(ShelfNames(folder), [&](const std::string& name) {
      return ReadShelfFile(folder, name, kReplayFileLimit);
    });
    ranked = fame.tables[0].entries.size() + fame.tables[1].entries.size();
    if (ranked != 2 * kHallOfFameSize || fame.LeftOut() != 40) {
      state.SkipWithError("the shelf did not rank as made");
    }
  }
  state.counters["ranked"] = static_cast<double>(ranked);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenRecords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veldran

BENCHMARK_MAIN();
