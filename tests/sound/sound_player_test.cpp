// The device's life on a fake device that plays at the real pace, one buffer
// of 512 samples at a time, as SDL's does for the game: when it opens and
// closes, what it plays and how far ahead it is fed, for single sounds,
// bursts, silence, and devices that are missing, break or come back.
#include "sound_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "effects.h"

namespace veldran::sound {
namespace {

using Samples = std::vector<std::int16_t>;

constexpr std::size_t kBuffer = 512;
constexpr double kBufferMs = 1000.0 * kBuffer / kSampleRate;

std::string At(double ms) {
  return std::to_string(static_cast<long long>(std::floor(ms)));
}

class FakeDevice final : public AudioDevice {
 public:
  explicit FakeDevice(const double& now) : now_(now) {}

  bool Open() override {
    log.push_back("open " + At(now_));
    if (refuse) {
      return false;
    }
    broken = breaksOnOpen;
    open = true;
    openedAt = now_;
    taken = 0;
    return true;
  }
  void Close() override {
    log.push_back("close " + At(now_));
    open = false;
    queue.clear();
  }
  std::size_t Queued() override { return queue.size(); }
  bool Queue(std::span<const std::int16_t> samples) override {
    if (broken) {
      return false;
    }
    queue.insert(queue.end(), samples.begin(), samples.end());
    mostQueued = std::max(mostQueued, queue.size());
    return true;
  }
  bool Requeue(const Rewrite& rewrite) override {
    if (broken) {
      return false;
    }
    const auto samples = rewrite(queue.size());
    queue.assign(samples.begin(), samples.end());
    mostQueued = std::max(mostQueued, queue.size());
    return true;
  }

  // The next buffer is due then, while open.
  double NextTake() const {
    return open ? openedAt + static_cast<double>(taken) * kBufferMs
                : std::numeric_limits<double>::infinity();
  }
  // One buffer from the queue, silence where it runs short.
  void Take() {
    for (std::size_t i = 0; i < kBuffer; ++i) {
      played.push_back(queue.empty() ? 0 : queue.front());
      if (!queue.empty()) {
        queue.pop_front();
      }
    }
    ++taken;
  }

  bool refuse = false;        // no device to be had (no server)
  bool broken = false;        // the opening in use has broken
  bool breaksOnOpen = false;  // every opening breaks at once
  bool open = false;
  double openedAt = 0;
  long taken = 0;
  std::deque<std::int16_t> queue;
  Samples played;  // since the last opening
  std::size_t mostQueued = 0;
  std::vector<std::string> log;

 private:
  const double& now_;
};

// The player as the sound thread runs it: told at once of each sound, and
// asked again at the moment it named.
class Rig {
 public:
  void Play(const Samples& clip) {
    if (!device.open) {
      device.played.clear();
    }
    player.Play(clip, Now());
    Service();
  }
  void Silence() {
    player.Silence();
    Service();
  }
  void RunUntil(double ms) {
    for (;;) {
      const double take = device.NextTake();
      const double wake =
          wake_ ? static_cast<double>(*wake_) : std::numeric_limits<double>::infinity();
      if (std::min(take, wake) > ms) {
        break;
      }
      now_ = std::min(take, wake);
      if (take <= wake) {
        device.Take();
      } else {
        Service();
      }
    }
    now_ = ms;
  }
  std::int64_t Now() const { return static_cast<std::int64_t>(std::floor(now_)); }

  double now_ = 0;
  FakeDevice device{now_};
  SoundPlayer player{device};
  int services = 0;

 private:
  void Service() {
    ++services;
    wake_ = player.Service(Now());
  }
  std::optional<std::int64_t> wake_;
};

// A click of 600 samples (27 ms) and a long note of 1.5 s, each a flat level
// so that what the device plays can be read off.
const Samples kClick(600, 1000);
const Samples kLong(33075, 3000);

struct Step {
  double ms;
  // The server going away breaks the device in use and refuses new ones
  // until it is back; the broken one stays broken.
  enum What { PlayClick, PlayLong, Silence, ServerGone, ServerBack } what;
};

struct LifeCase {
  const char* name;
  std::vector<Step> steps;
  bool refuse;
  bool breaks;
  std::vector<std::string> log;
};

class DeviceLifeTest : public ::testing::TestWithParam<LifeCase> {};

TEST_P(DeviceLifeTest, OpensWhenASoundIsDueAndClosesOnceAllIsQuiet) {
  const LifeCase& c = GetParam();
  Rig rig;
  rig.device.refuse = c.refuse;
  rig.device.breaksOnOpen = c.breaks;
  for (const Step& step : c.steps) {
    rig.RunUntil(step.ms);
    switch (step.what) {
      case Step::PlayClick:
        rig.Play(kClick);
        break;
      case Step::PlayLong:
        rig.Play(kLong);
        break;
      case Step::Silence:
        rig.Silence();
        break;
      case Step::ServerGone:
        rig.device.refuse = true;
        rig.device.broken = true;
        break;
      case Step::ServerBack:
        rig.device.refuse = false;
        break;
    }
  }
  rig.RunUntil(10000);
  EXPECT_EQ(rig.device.log, c.log);
  EXPECT_FALSE(rig.player.IsOpen());
  EXPECT_EQ(rig.player.GaveUp(), rig.device.refuse || c.breaks);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DeviceLifeTest,
    ::testing::Values(
        LifeCase{"OneClick", {{0, Step::PlayClick}}, false, false, {"open 0", "close 500"}},
        LifeCase{"LaterClick", {{250, Step::PlayClick}}, false, false, {"open 250", "close 750"}},
        // A sound within the quiet half second keeps the device open half a
        // second more.
        LifeCase{"ClickInTheQuietTime",
                 {{0, Step::PlayClick}, {300, Step::PlayClick}},
                 false,
                 false,
                 {"open 0", "close 800"}},
        LifeCase{"ClickAfterTheClose",
                 {{0, Step::PlayClick}, {1500, Step::PlayClick}},
                 false,
                 false,
                 {"open 0", "close 500", "open 1500", "close 2000"}},
        // A sound longer than a second: the device closes once it has
        // taken the last buffer (at 1486 ms), played it out (by 1509) and
        // the sound server has had its share of the drain's 100 ms.
        LifeCase{"LongSound", {{0, Step::PlayLong}}, false, false, {"open 0", "close 1584"}},
        // Silence (the mute) shuts the device at once; a sound after it opens it anew.
        LifeCase{"Silenced",
                 {{0, Step::PlayLong}, {40, Step::Silence}, {300, Step::PlayClick}},
                 false,
                 false,
                 {"open 0", "close 40", "open 300", "close 800"}},
        LifeCase{"SilenceWhileShut", {{0, Step::Silence}}, false, false, {}},
        // The server goes away while a long sound plays: the device breaks
        // at its next refill and is shut. A sound within a second is not
        // tried; the next one is, and is refused; so is none within a
        // second of that try, though the server is back; the one after
        // opens the device and plays.
        LifeCase{"ServerGoneDuringASound",
                 {{0, Step::PlayLong},
                  {200, Step::ServerGone},
                  {700, Step::PlayClick},
                  {1400, Step::PlayClick},
                  {1500, Step::ServerBack},
                  {1900, Step::PlayClick},
                  {2500, Step::PlayClick}},
                 false,
                 false,
                 {"open 0", "close 210", "open 1400", "open 2500", "close 3000"}},
        // Gone while the device waits out its quiet time: the next sound
        // finds it broken, shuts it and tries at once.
        LifeCase{"ServerGoneBetweenSounds",
                 {{0, Step::PlayClick},
                  {200, Step::ServerGone},
                  {400, Step::PlayClick},
                  {800, Step::ServerBack},
                  {1200, Step::PlayClick},
                  {1600, Step::PlayClick}},
                 false,
                 false,
                 {"open 0", "close 400", "open 400", "open 1600", "close 2100"}},
        // Back before the next sound, which is then heard at once.
        LifeCase{"ServerRestartedBetweenSounds",
                 {{0, Step::PlayClick},
                  {200, Step::ServerGone},
                  {300, Step::ServerBack},
                  {400, Step::PlayClick}},
                 false,
                 false,
                 {"open 0", "close 400", "open 400", "close 900"}},
        // A server that never comes back costs a try a second at most,
        // and only when a sound is due.
        LifeCase{"ServerGoneForGood",
                 {{0, Step::PlayClick},
                  {100, Step::ServerGone},
                  {300, Step::PlayClick},
                  {900, Step::PlayClick},
                  {1299, Step::PlayClick},
                  {1300, Step::PlayClick},
                  {2299, Step::PlayClick},
                  {5000, Step::PlayClick}},
                 false,
                 false,
                 {"open 0", "close 300", "open 300", "open 1300", "open 5000"}},
        // No device: tried once, and never again.
        LifeCase{"NoDevice",
                 {{0, Step::PlayClick}, {100, Step::PlayClick}, {2000, Step::PlayLong}},
                 true,
                 false,
                 {"open 0"}},
        // A device that breaks is shut and given up.
        LifeCase{"BrokenDevice",
                 {{0, Step::PlayClick}, {100, Step::PlayClick}},
                 false,
                 true,
                 {"open 0", "close 0"}}),
    [](const auto& instance) { return instance.param.name; });

// After its server has come back, a sound plays as it is, from the start.
TEST(SoundPlayerTest, TheSoundComesBackWithItsServer) {
  Rig rig;
  rig.Play(kLong);
  rig.RunUntil(200);
  rig.device.refuse = true;
  rig.device.broken = true;
  rig.RunUntil(1500);
  rig.device.refuse = false;
  rig.Play(kClick);
  EXPECT_TRUE(rig.player.IsOpen());
  rig.RunUntil(2000);
  ASSERT_GE(rig.device.played.size(), kClick.size());
  EXPECT_EQ(Samples(rig.device.played.begin(), rig.device.played.begin() + 600), kClick);
}

// The index of the first sample played at `level` or above.
std::size_t FirstAtLeast(const Samples& played, std::int16_t level) {
  return static_cast<std::size_t>(
      std::find_if(played.begin(), played.end(), [level](std::int16_t s) { return s >= level; }) -
      played.begin());
}

TEST(SoundPlayerTest, PlaysTheClipAsItIsThenSilence) {
  Rig rig;
  rig.Play(kClick);
  rig.RunUntil(500);
  ASSERT_GE(rig.device.played.size(), kClick.size() + kBuffer);
  const Samples heard(rig.device.played.begin(), rig.device.played.begin() + 600);
  EXPECT_EQ(heard, kClick);
  EXPECT_TRUE(std::all_of(rig.device.played.begin() + 600, rig.device.played.end(),
                          [](std::int16_t s) { return s == 0; }));
}

TEST(SoundPlayerTest, TheVolumeScalesWhatIsPlayed) {
  Rig rig;
  rig.player.SetVolume(50);
  rig.Play(kClick);
  rig.RunUntil(100);
  EXPECT_EQ(rig.device.played[0], 250);
}

// A sound cuts into what is already queued: it starts with the next buffer
// the device takes, not behind the queue.
TEST(SoundPlayerTest, ANewSoundStartsWithinOneBufferOfItsTime) {
  Rig rig;
  rig.Play(kLong);
  for (const double at : {300.0, 433.0, 617.0}) {
    rig.RunUntil(at);
    rig.Play(kClick);  // 3000 + 1000 where it sounds over the long note
    rig.RunUntil(at + 100);
    const Samples& played = rig.device.played;
    const std::size_t from = static_cast<std::size_t>(at * kSampleRate / 1000);
    const std::size_t start =
        from + FirstAtLeast(
                   Samples(played.begin() + static_cast<std::ptrdiff_t>(from), played.end()), 4000);
    const double startMs = 1000.0 * static_cast<double>(start) / kSampleRate;
    EXPECT_GE(startMs, at);
    EXPECT_LE(startMs, at + kBufferMs) << "sound due at " << at;
    EXPECT_EQ(played[start - 1], 3000) << "the long note went on up to the click";
  }
  rig.RunUntil(1500);
  EXPECT_EQ(rig.device.played[static_cast<std::size_t>(1.4 * kSampleRate)], 3000)
      << "the long note plays to its end";
}

// Twenty presses a second for three seconds, each a click: the device is fed
// a fraction of a second ahead at most, however many come, and plays every
// press; once the last has played out it closes.
TEST(SoundPlayerTest, ABurstOfPressesNeverQueuesMoreThanAFractionOfASecond) {
  Rig rig;
  double t = 0;
  for (int press = 0; press < 60; ++press, t += 50) {
    rig.RunUntil(t);
    rig.Play(press % 10 == 0 ? kLong : kClick);
  }
  rig.RunUntil(t + 5000);
  EXPECT_LE(rig.device.mostQueued, SoundPlayer::kAhead);
  EXPECT_LE(1000.0 * static_cast<double>(SoundPlayer::kAhead) / kSampleRate, 150.0);
  // The last long note began at 2500 ms; the device closes once it has
  // played it out.
  ASSERT_EQ(rig.device.log.size(), 2u);
  EXPECT_EQ(rig.device.log[0], "open 0");
  const int closed = std::stoi(rig.device.log[1].substr(6));
  EXPECT_GE(closed, 4000 - kBufferMs + SoundPlayer::kDrainMs);
  EXPECT_LE(closed, 4000 + SoundPlayer::kDrainMs + 2 * kBufferMs);
  // Every press is heard: a click's level shows within a buffer of it.
  const auto sample = [](double ms) {
    return static_cast<std::ptrdiff_t>(ms * kSampleRate / 1000);
  };
  for (int press = 1; press < 60; press += 10) {
    const auto from = rig.device.played.begin() + sample(press * 50);
    const auto to = rig.device.played.begin() + sample(press * 50 + kBufferMs + 28);
    EXPECT_NE(std::find_if(from, to, [](std::int16_t s) { return s % 3000 == 1000; }), to)
        << "press " << press;
  }
}

// While a sound plays the player asks to be woken about twice per 93 ms of
// queue, and not at all once the device is shut.
TEST(SoundPlayerTest, WakesRarelyWhilePlayingAndNeverWhenShut) {
  Rig rig;
  rig.Play(kLong);
  rig.RunUntil(1600);
  EXPECT_FALSE(rig.player.IsOpen());
  EXPECT_LE(rig.services, 1 + 1500 / 40);
  const int before = rig.services;
  rig.RunUntil(100000);
  EXPECT_EQ(rig.services, before);
}

}  // namespace
}  // namespace veldran::sound
