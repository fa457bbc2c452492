// Whole games of random moves: after every call the field must be consistent
// and the score in range, whatever the player does and whenever.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "field_check.h"
#include "field_test_support.h"
#include "lowest_column.h"
#include "pzl_field.h"

namespace veldran::test {
namespace {

constexpr int kMaxTicks = 100'000;

struct Game {
  bool tenMinutes;
  ManualClock clock;
  RepeatableRandom pieces;
  TPzlField field{clock, pieces};
  std::mt19937 player;
  // tick, sideways, soft drop, hard drop (only once at the target), rotate
  std::discrete_distribution<int> pick{70, 20, 2, 1, 7};
  int target = 3;

  Game(unsigned seed, bool timed)
      : tenMinutes(timed), pieces(seed), player(seed * 7919u + (timed ? 1 : 0)) {
    field.Create(7, 17);
    field.SetTimeLimit(timed ? 600 : 0);
  }

  // One call into the field: mostly timer ticks, else one of the player's
  // actions. Sideways moves lean towards a column picked for each piece, so
  // the board fills evenly and games last long enough for chains and, in the
  // ten-minute mode, for the deadline. Returns whether it was a tick.
  bool Act() {
    const bool falling = field.FBlockActive;
    if (!falling) {
      target = PickTarget();
    }
    int action = pick(player);
    if (action == 3 && falling && field.FBlock.FCol != target) {
      action = 1;
    }
    switch (action) {
      case 0:
        clock.AddSeconds(tenMinutes ? 0.05 : 0.0);
        field.Advance();
        return true;
      case 1:
        EXPECT_FALSE(field.MoveBlock(Sideways()) && !falling);
        return false;
      case 2:
        EXPECT_EQ(field.MoveBlock(dDown), falling);
        return false;
      case 3:
        EXPECT_EQ(field.MoveBlock(dDrop), falling);
        return false;
      default:
        field.RotateBlock();
        return false;
    }
  }

  // Mostly the lowest column, sometimes any.
  int PickTarget() {
    if (std::bernoulli_distribution(0.1)(player)) {
      return std::uniform_int_distribution<int>(0, field.FCols - 1)(player);
    }
    return LowestColumn(field);
  }

  TDir Sideways() {
    const int col = field.FBlock.FCol;
    if (col == target || std::bernoulli_distribution(0.2)(player)) {
      return std::bernoulli_distribution(0.5)(player) ? dLeft : dRight;
    }
    return col < target ? dRight : dLeft;
  }
};

void ExpectSound(const TPzlField& field) {
  ASSERT_EQ(CheckField(field), "");
  ASSERT_GE(field.FScore, 0);
  ASSERT_LE(field.FScore, kScoreCap);
  ASSERT_GE(field.FPending, 0);
  ASSERT_GE(field.FRate, 1);
  ASSERT_GE(field.FWait, 1);
  ASSERT_LE(field.FWait, 10);
  ASSERT_LE(field.FBlockCount, kBlockCountCap);
}

class RandomGamesTest : public ::testing::TestWithParam<bool> {};

TEST_P(RandomGamesTest, FieldStaysConsistentFromStartToGameOver) {
  const bool tenMinutes = GetParam();
  int endedByDeadline = 0;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Game game(seed, tenMinutes);
    int ticks = 0;
    while (!game.field.FGameOver && ticks < kMaxTicks) {
      ticks += game.Act() ? 1 : 0;
      ExpectSound(game.field);
      if (HasFatalFailure()) {
        return;
      }
    }
    EXPECT_TRUE(game.field.FGameOver);
    EXPECT_EQ(game.field.FPending, 0) << "the end banks everything";
    if (tenMinutes) {
      EXPECT_LE(ticks, 600 * 20 + 1);
      endedByDeadline += game.clock.Now() > game.field.FEndTime ? 1 : 0;
    }
    EXPECT_FALSE(game.field.Advance());
  }
  // Some timed games must outlast the ten minutes, or the deadline goes untried.
  EXPECT_TRUE(!tenMinutes || endedByDeadline > 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomGamesTest, ::testing::Values(false, true),
                         [](const auto& instance) {
                           return std::string(instance.param ? "TenMinutes" : "Endless");
                         });

}  // namespace
}  // namespace veldran::test
