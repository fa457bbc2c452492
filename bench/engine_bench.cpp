// Speed of the engine's hot paths: one game step that scans a busy board, and
// whole games played by a simple bot, in both modes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dice.h"
#include "lowest_column.h"
#include "manual_clock.h"
#include "pzl_field.h"

namespace veldran {
namespace {

// Rows 3 to 16 full of 4s and 5s, so every line is read to its end and none is
// a set; the three marked cells make the step erase and collapse first.
void PaintBusyBoard(TPzlField& field) {
  for (int col = 0; col < field.FCols; ++col) {
    for (int row = field.FLimitRows; row < field.FRows; ++row) {
      field.SetNum(col, row, (col + row) % 2 == 0 ? 4 : 5);
    }
  }
  for (int col = 2; col <= 4; ++col) {
    field.FCells[static_cast<std::size_t>(col)][static_cast<std::size_t>(field.FRows - 1)].Mark = 1;
  }
}

// The same pieces on every run.
struct BenchField {
  test::ManualClock clock;
  test::RepeatableRandom random{12345};
  TPzlField field{clock, random};
  BenchField() { field.Create(7, 17); }
};

// Restoring the board is part of each iteration; BM_RestoreBoard measures it
// alone so it can be taken off.
void BM_RestoreBoard(benchmark::State& state) {
  BenchField bench;
  PaintBusyBoard(bench.field);
  const auto board = bench.field.FCells;
  for (auto _ : state) {
    bench.field.FCells = board;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RestoreBoard);

void BM_ScanMatchesBusyBoard(benchmark::State& state) {
  BenchField bench;
  PaintBusyBoard(bench.field);
  for (auto _ : state) {
    bench.field.FRate = 2;
    bench.field.ScanMatches();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScanMatchesBusyBoard);

// One chain link through Advance: erase, collapse and a scan of the busy board.
void BM_AdvanceChainLink(benchmark::State& state) {
  BenchField bench;
  TPzlField& field = bench.field;
  PaintBusyBoard(field);
  const auto board = field.FCells;
  for (auto _ : state) {
    field.FCells = board;
    field.FWaitCount = field.FWait;
    field.FRate = 2;
    benchmark::DoNotOptimize(field.Advance());
  }
}
BENCHMARK(BM_AdvanceChainLink);

// Steers each new piece to the lowest column, one column per tick after the
// tick's Advance, and lets it fall at the game's pace. Without drops a game
// lasts long enough for the ten-minute deadline to end it.
class Bot {
 public:
  explicit Bot(TPzlField& field) : field_(field) {}

  void Act() {
    if (!field_.FBlockActive) {
      target_ = -1;
      return;
    }
    if (target_ < 0) {
      target_ = test::LowestColumn(field_);
    }
    const int col = field_.FBlock.FCol;
    if (col != target_) {
      field_.MoveBlock(col < target_ ? dRight : dLeft);
    }
  }

 private:
  TPzlField& field_;
  int target_ = -1;
};

// A whole game from a reset field to game over; tenMinutes moves the clock 50 ms
// per tick. The same game every iteration: the piece generator restarts too.
void BM_WholeGame(benchmark::State& state) {
  const bool tenMinutes = state.range(0) != 0;
  constexpr int kMaxTicks = 1'000'000;
  std::int64_t ticks = 0;
  std::int64_t steps = 0;
  std::int64_t blocks = 0;
  for (auto _ : state) {
    BenchField bench;
    TPzlField& field = bench.field;
    field.SetTimeLimit(tenMinutes ? 600 : 0);
    Bot bot(field);
    int tick = 0;
    for (; !field.FGameOver && tick < kMaxTicks; ++tick) {
      bench.clock.AddSeconds(tenMinutes ? 0.05 : 0.0);
      steps += field.Advance() ? 1 : 0;
      bot.Act();
    }
    ticks += tick;
    blocks += field.FBlockCount;
    benchmark::DoNotOptimize(field.FScore);
  }
  state.counters["ticks/game"] =
      benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
  state.counters["steps/game"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
  state.counters["blocks/game"] =
      benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeGame)->ArgName("tenMinutes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veldran

BENCHMARK_MAIN();
