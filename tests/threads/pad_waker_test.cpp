// The pad waker's thread, started for real: it sleeps on the devices it is
// given and wakes the event loop once for each batch of news, until the loop
// says it has taken the wake-up. Named pipes stand in for the controllers'
// device files: poll() sees them readable, and hung up, as it sees a device.
#include "pad_waker.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "scratch_folder.h"
#include "unique_fd.h"

namespace veldran::test {
namespace {

// Long enough for the thread on a loaded machine; a wake-up that is due comes
// in well under a millisecond.
constexpr Uint32 kDueMs = 5000;
// How long a wake-up that must not come is waited for.
constexpr Uint32 kQuietMs = 300;

class PadWakerThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    wakeEvent_ = SDL_RegisterEvents(1);
    ASSERT_NE(wakeEvent_, static_cast<Uint32>(-1));
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  // A named pipe standing in for a device, held open for reading here too so
  // that a writer can open it before the waker does.
  std::string Device(const std::string& name) {
    const std::string path = folder_.MakeFifo(name);
    readers_.emplace_back(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    return path;
  }
  static UniqueFd Writer(const std::string& path) {
    return UniqueFd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  }
  static void Stir(const UniqueFd& writer) { ASSERT_EQ(::write(writer.Get(), "x", 1), 1); }

  // Whether the waker's event arrives within `ms`; other events are dropped.
  bool WokenWithin(Uint32 ms) const {
    const Uint32 deadline = SDL_GetTicks() + ms;
    for (;;) {
      const Uint32 now = SDL_GetTicks();
      if (now >= deadline) {
        return false;
      }
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now)) == 1 &&
          event.type == wakeEvent_) {
        return true;
      }
    }
  }

  Uint32 wakeEvent_ = 0;
  ScratchFolder folder_{"pad-waker"};
  std::vector<UniqueFd> readers_;
};

TEST_F(PadWakerThreadTest, NewsWakesTheLoopOnceUntilItHasTakenTheWakeUp) {
  const std::string device = Device("event0");
  const UniqueFd writer = Writer(device);
  ASSERT_TRUE(writer.Valid());
  PadWaker waker(wakeEvent_);
  waker.Watch({device});

  Stir(writer);
  ASSERT_TRUE(WokenWithin(kDueMs)) << "the first news";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // More news before the loop has taken the wake-up: it is already due.
    Stir(writer);
    EXPECT_FALSE(WokenWithin(kQuietMs)) << "a second wake-up before the first was taken";
    waker.Woken();
    Stir(writer);
    EXPECT_TRUE(WokenWithin(kDueMs)) << "news after the wake-up was taken";
  }
}

TEST_F(PadWakerThreadTest, ANewListReplacesTheOldAndADeviceThatHangsUpIsLetGo) {
  const std::string first = Device("event0");
  const std::string second = Device("event1");
  UniqueFd firstWriter = Writer(first);
  UniqueFd secondWriter = Writer(second);
  ASSERT_TRUE(firstWriter.Valid() && secondWriter.Valid());
  PadWaker waker(wakeEvent_);
  waker.Watch({first});
  Stir(firstWriter);
  ASSERT_TRUE(WokenWithin(kDueMs));
  waker.Woken();

  // The second list is read once the thread has its nudge; news on the
  // second device, which only it names, shows that it has.
  waker.Watch({second});
  Stir(secondWriter);
  ASSERT_TRUE(WokenWithin(kDueMs)) << "news on the device of the new list";
  waker.Woken();
  Stir(firstWriter);
  EXPECT_FALSE(WokenWithin(kQuietMs)) << "news on a device no longer watched";

  // Unplugged: the device hangs up, which is news too; the waker opens the
  // list again and goes on sleeping on what is there.
  secondWriter = UniqueFd();
  EXPECT_TRUE(WokenWithin(kDueMs)) << "the hang-up";
  waker.Woken();
  EXPECT_FALSE(WokenWithin(kQuietMs)) << "a hung-up device keeps waking the loop";
  secondWriter = Writer(second);
  ASSERT_TRUE(secondWriter.Valid());
  Stir(secondWriter);
  EXPECT_TRUE(WokenWithin(kDueMs)) << "news on the device plugged in again";
}

}  // namespace
}  // namespace veldran::test
