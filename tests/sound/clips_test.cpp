// The clips the game carries: the same as when they were last listened to,
// and each fit to be mixed and played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "clips.h"
#include "mixer.h"
#include "source_files.h"

namespace veldran::sound {
namespace {

const std::string kSumsFile = test::TestDataPath("sound_clips.sums");

// FNV-1a, 64 bits, over the samples as little-endian bytes, as make_sounds
// writes it.
std::uint64_t Checksum(std::span<const std::int16_t> samples) {
  std::uint64_t hash = 14695981039346656037u;
  for (const std::int16_t s : samples) {
    const auto u = static_cast<std::uint16_t>(s);
    for (const unsigned byte : {u & 0xFFu, static_cast<unsigned>(u >> 8)}) {
      hash = (hash ^ byte) * 1099511628211u;
    }
  }
  return hash;
}

double Milliseconds(std::span<const std::int16_t> samples) {
  return 1000.0 * static_cast<double>(samples.size()) / kSampleRate;
}

int Peak(std::span<const std::int16_t> samples) {
  int peak = 0;
  for (const std::int16_t s : samples) {
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  return peak;
}

double Energy(std::span<const std::int16_t> samples) {
  double sum = 0;
  for (const std::int16_t s : samples) {
    sum += static_cast<double>(s) * s;
  }
  return sum;
}

// The pitch a clip mostly sounds at, from the sign changes over its first
// 100 ms (a chime's fundamental is its loudest part there).
double ZeroCrossingHz(std::span<const std::int16_t> samples) {
  const std::size_t n = std::min<std::size_t>(samples.size(), kSampleRate / 10);
  int crossings = 0;
  for (std::size_t i = 1; i < n; ++i) {
    crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
  }
  return crossings / 2.0 / (static_cast<double>(n) / kSampleRate);
}

TEST(ClipsTest, MatchTheirStoredChecksums) {
  std::ifstream file(kSumsFile);
  ASSERT_TRUE(file) << "cannot read " << kSumsFile;
  std::map<std::string, std::pair<std::size_t, std::string>> stored;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream words(line);
    std::string name, sum;
    std::size_t samples = 0;
    ASSERT_TRUE(words >> name >> samples >> sum) << "a bad line in " << kSumsFile << ": " << line;
    stored[name] = {samples, sum};
  }
  EXPECT_EQ(stored.size(), static_cast<std::size_t>(kClipCount)) << "clips added or taken away";
  for (int clip = 0; clip < kClipCount; ++clip) {
    const std::string name(ClipName(clip));
    const auto samples = ClipSamples(clip);
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(Checksum(samples)));
    EXPECT_EQ(stored[name], std::make_pair(samples.size(), std::string(sum)))
        << "the clip " << name << " is not the one last listened to: listen to the clips "
        << "(make_sounds --wav FOLDER), then rewrite the checksums with the target "
           "update_sound_sums";
  }
}

// Short clicks for what repeats 20 times a second, longer sounds for what
// happens once in a while; nothing near full scale, and silence at both ends
// so that no clip clicks where it starts or is cut off.
struct Shape {
  Effect effect;
  double shortestMs;
  double longestMs;
};

class ClipShapeTest : public ::testing::TestWithParam<Shape> {};

TEST_P(ClipShapeTest, IsShortQuietAndSilentAtBothEnds) {
  const Shape& shape = GetParam();
  const auto samples = ClipSamples(ClipIndex(shape.effect));
  ASSERT_FALSE(samples.empty());
  EXPECT_GE(Milliseconds(samples), shape.shortestMs);
  EXPECT_LE(Milliseconds(samples), shape.longestMs);
  EXPECT_LE(Peak(samples), Mixer::kKnee * 32767) << "a clip alone must not reach the mixer's knee";
  EXPECT_GE(Peak(samples), 0.08 * 32767) << "too quiet to be heard beside the others";
  EXPECT_EQ(samples.front(), 0);
  EXPECT_EQ(samples.back(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryEffect, ClipShapeTest,
    ::testing::Values(Shape{Effect::Move, 15, 50}, Shape{Effect::Rotate, 20, 60},
                      Shape{Effect::SoftLanding, 60, 200}, Shape{Effect::HardLanding, 120, 300},
                      Shape{Effect::Erase, 150, 300}, Shape{Effect::Sevens, 250, 500},
                      Shape{Effect::SpeedUp, 150, 400}, Shape{Effect::GameOver, 600, 1300},
                      Shape{Effect::HighScore, 600, 1100}, Shape{Effect::CursorMove, 10, 50},
                      Shape{Effect::Confirm, 60, 200}));

TEST(ClipsTest, EachLinkOfAChainSoundsAStepHigher) {
  double previous = 0;
  for (int link = 1; link <= kEraseSteps; ++link) {
    const double hz = ZeroCrossingHz(ClipSamples(ClipIndex(Effect::Erase, link)));
    EXPECT_GT(hz, previous * 1.04) << "link " << link;  // a whole or a half tone up
    previous = hz;
  }
  EXPECT_NEAR(previous, 2 * ZeroCrossingHz(ClipSamples(ClipIndex(Effect::Erase, 1))), 20)
      << "the eighth link is an octave above the first";
  EXPECT_EQ(ClipIndex(Effect::Erase, kEraseSteps + 5), ClipIndex(Effect::Erase, kEraseSteps));
}

TEST(ClipsTest, AHardLandingIsHeavierThanASoftOne) {
  const auto soft = ClipSamples(ClipIndex(Effect::SoftLanding));
  const auto hard = ClipSamples(ClipIndex(Effect::HardLanding));
  EXPECT_GT(Energy(hard), 2 * Energy(soft));
  EXPECT_GT(hard.size(), soft.size());
}

// Every effect, and every link of the erase, has a clip of its own.
TEST(ClipsTest, EachEffectHasItsOwnClip) {
  std::map<int, std::string> owners;
  for (int e = 0; e < kEffectCount; ++e) {
    const auto effect = static_cast<Effect>(e);
    for (int link = 1; link <= (effect == Effect::Erase ? kEraseSteps : 1); ++link) {
      const int clip = ClipIndex(effect, link);
      ASSERT_GE(clip, 0);
      ASSERT_LT(clip, kClipCount);
      EXPECT_TRUE(owners.emplace(clip, std::string(ClipName(clip))).second)
          << ClipName(clip) << " serves two effects";
    }
  }
  EXPECT_EQ(owners.size(), static_cast<std::size_t>(kClipCount));
}

}  // namespace
}  // namespace veldran::sound
