// The mixer: voices summed on their timeline, loud overlaps bent below full
// scale, the volume, and the limits on a burst of presses.
#include "mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace veldran::sound {
namespace {

using Samples = std::vector<std::int16_t>;

Samples Mix(const Mixer& mixer, std::int64_t from, std::size_t n) {
  Samples out(n);
  mixer.Render(from, out);
  return out;
}

// A clip of `n` samples all at `level`.
Samples Flat(std::size_t n, std::int16_t level) {
  return Samples(n, level);
}

struct OverlapCase {
  const char* name;
  std::int16_t a;
  std::int16_t b;
  int volume;
  std::int16_t expected;  // where both sound
};

class MixerOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(MixerOverlapTest, SumsQuietVoicesAndBendsLoudOnesBelowFullScale) {
  const OverlapCase& c = GetParam();
  const Samples a = Flat(100, c.a);
  const Samples b = Flat(100, c.b);
  Mixer mixer;
  mixer.SetVolume(c.volume);
  mixer.Start(a, 10);
  mixer.Start(b, 60);
  const Samples out = Mix(mixer, 0, 200);
  EXPECT_EQ(out[5], 0);                      // before either
  EXPECT_EQ(out[59], Mix(mixer, 59, 1)[0]);  // any stretch mixes alike
  EXPECT_EQ(out[80], c.expected);
  EXPECT_EQ(out[165], 0);  // after both
}

INSTANTIATE_TEST_SUITE_P(
    Levels, MixerOverlapTest,
    ::testing::Values(OverlapCase{"QuietSum", 5000, 6000, 100, 11000},
                      OverlapCase{"NegativeSum", -7000, -9000, 100, -16000},
                      OverlapCase{"AtTheKnee", 10000, 9660, 100, 19660},
                      OverlapCase{"LoudBent", 20000, 20000, 100, 31641},
                      OverlapCase{"FullScaleTwiceStaysBelow", 32767, 32767, 100, 32743},
                      OverlapCase{"NegativeFullScale", -32768, -32768, 100, -32743},
                      OverlapCase{"HalfVolumeIsAQuarter", 8000, 8000, 50, 4000},
                      OverlapCase{"VolumeZeroIsSilent", 20000, 20000, 0, 0},
                      OverlapCase{"VolumeAboveTheTopIsTheTop", 5000, 6000, 250, 11000}),
    [](const auto& instance) { return instance.param.name; });

// Clips are made to peak below the knee, so one alone is never bent.
TEST(MixerTest, AVoiceAloneIsPlayedAsItIs) {
  const Samples clip = {0, 100, -200, 300, -19660, 19660, 0};
  Mixer mixer;
  mixer.Start(clip, 1000);
  EXPECT_EQ(Mix(mixer, 1000, clip.size()), clip);
  EXPECT_EQ(mixer.End(), 1007);
}

TEST(MixerTest, EveryVoiceAddedIsHeardUpToTheLimit) {
  std::vector<Samples> clips;
  for (int i = 0; i < 8; ++i) {
    clips.push_back(Flat(50, 5000));
  }
  Mixer mixer;
  for (std::size_t i = 0; i < clips.size(); ++i) {
    mixer.Start(clips[i], static_cast<std::int64_t>(i));
  }
  // Each added voice pushes the mix closer to full scale, never over it and
  // round to the other side as a plain sum in 16 bits would.
  int previous = 0;
  for (const std::int16_t s : Mix(mixer, 0, 8)) {
    EXPECT_GT(s, previous);
    previous = s;
  }
}

TEST(MixerTest, AClipStartedAgainAtOnceReplacesItselfInsteadOfDoubling) {
  const Samples click = Flat(3000, 4000);
  Mixer mixer;
  for (int press = 0; press < 20; ++press) {
    mixer.Start(click, press * 10);
  }
  EXPECT_EQ(mixer.Voices(), 1u);
  EXPECT_EQ(Mix(mixer, 190, 1)[0], 4000);
  EXPECT_EQ(Mix(mixer, 150, 1)[0], 0) << "the earlier press gave way to the later one";
  mixer.Start(click, 190 + Mixer::kRestartWithin);
  EXPECT_EQ(mixer.Voices(), 2u) << "a press well after the last one sounds beside it";
}

TEST(MixerTest, BeyondTheLimitTheOldestVoiceGivesWay) {
  std::vector<Samples> clips;
  for (std::size_t i = 0; i <= Mixer::kMaxVoices; ++i) {
    clips.push_back(Flat(100, static_cast<std::int16_t>(1 + i)));
  }
  Mixer mixer;
  for (const Samples& clip : clips) {
    mixer.Start(clip, 0);
  }
  EXPECT_EQ(mixer.Voices(), Mixer::kMaxVoices);
  int expected = 0;
  for (std::size_t i = 1; i <= Mixer::kMaxVoices; ++i) {
    expected += static_cast<int>(1 + i);  // all but the first
  }
  EXPECT_EQ(Mix(mixer, 0, 1)[0], expected);
}

TEST(MixerTest, ForgetsOnlyTheVoicesThatHaveEnded) {
  const Samples shortClip = Flat(10, 100);
  const Samples longClip = Flat(100, 200);
  Mixer mixer;
  mixer.Start(shortClip, 0);
  mixer.Start(longClip, 0);
  mixer.Forget(9);
  EXPECT_EQ(mixer.Voices(), 2u);
  mixer.Forget(10);
  EXPECT_EQ(mixer.Voices(), 1u);
  EXPECT_EQ(mixer.End(), 100);
  mixer.Forget(100);
  EXPECT_EQ(mixer.Voices(), 0u);
  EXPECT_EQ(mixer.End(), 0);
}

}  // namespace
}  // namespace veldran::sound
