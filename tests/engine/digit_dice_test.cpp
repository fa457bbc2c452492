// The game's own dice: the generator's known answers, so that a seed deals the
// same digits whatever built the game, and draws that are uniform over 0-9.
#include "digit_dice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace veldran {
namespace {

// SplitMix64's published sequence from seed 0, and from a seed at the top.
TEST(DigitDiceTest, TheGeneratorGivesItsKnownSequence) {
  DigitDice zero(0);
  EXPECT_EQ(zero.Next(), 0xE220A8397B1DCDAFu);
  EXPECT_EQ(zero.Next(), 0x6E789E6AA1B965F4u);
  EXPECT_EQ(zero.Next(), 0x06C45D188009454Fu);
  EXPECT_EQ(zero.State(), 3 * 0x9E3779B97F4A7C15u);
}

// The same seed deals the same digits, here and on any other build; this
// table, worked out apart from the game's code, is what every replay relies on.
TEST(DigitDiceTest, ASeedDealsTheSameDigitsEverywhere) {
  const struct {
    std::uint64_t seed;
    std::vector<int> digits;
  } cases[] = {
      {0, {5, 0, 9, 4, 7, 0, 3, 0, 9, 0, 1, 6}},
      {20021, {0, 9, 2, 2, 4, 4, 1, 1, 1, 9, 9, 0}},
  };
  for (const auto& c : cases) {
    DigitDice dice(c.seed);
    std::vector<int> dealt;
    for (std::size_t i = 0; i < c.digits.size(); ++i) {
      dealt.push_back(dice.DrawDigitIndex());
    }
    EXPECT_EQ(dealt, c.digits) << c.seed;
  }
}

// 200,000 draws: each of the ten values within 2 % of a tenth, and a state
// that carries on from where it was left, as a new game's seed does.
TEST(DigitDiceTest, DrawsAreUniformAndTheStateCarriesOn) {
  DigitDice dice(12345);
  std::array<int, 10> counts{};
  constexpr int kDraws = 200000;
  for (int i = 0; i < kDraws; ++i) {
    const std::uint8_t d = dice.DrawDigitIndex();
    ASSERT_LT(d, 10);
    ++counts[d];
  }
  for (int d = 0; d < 10; ++d) {
    EXPECT_NEAR(counts[static_cast<std::size_t>(d)], kDraws / 10, kDraws / 10 * 0.02) << d;
  }
  DigitDice again(dice.State());
  EXPECT_EQ(again.DrawDigitIndex(), dice.DrawDigitIndex());
}

// Draws given back come again, and the state is what it was before them; no
// more than a piece's worth is kept, and none from before a reseed.
TEST(DigitDiceTest, DrawsGivenBackComeAgain) {
  DigitDice dice(99);
  dice.DrawDigitIndex();
  const std::uint64_t before = dice.State();
  const std::array<std::uint8_t, 3> piece = {dice.DrawDigitIndex(), dice.DrawDigitIndex(),
                                             dice.DrawDigitIndex()};
  dice.GiveBack(3);
  EXPECT_EQ(dice.State(), before);
  EXPECT_EQ((std::array<std::uint8_t, 3>{dice.DrawDigitIndex(), dice.DrawDigitIndex(),
                                         dice.DrawDigitIndex()}),
            piece);
  dice.GiveBack(5);
  EXPECT_EQ(dice.State(), before) << "a piece's worth at most";
  dice.Reseed(7);
  dice.GiveBack(3);
  EXPECT_EQ(dice.State(), 7u);
}

}  // namespace
}  // namespace veldran
