// The sound thread itself, started and fed from the test's thread as the
// window feeds it: word reaches the device, silence shuts it, the end joins,
// and a device that never answers holds up neither the feeding nor the end.
#include "sound_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "clips.h"

namespace veldran::sound {
namespace {

using namespace std::chrono_literals;

// What the thread did to the device, read from the test's thread. Outlives
// the device, which the thread owns.
struct Watch {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> calls;  // open, close
  std::vector<std::int16_t> queued;
  bool openMayReturn = true;  // false: Open waits, as for a server that never answers
  bool opening = false;       // Open has been called

  template <typename Predicate>
  bool WaitFor(Predicate done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return done(*this); });
  }
};

class WatchedDevice final : public AudioDevice {
 public:
  explicit WatchedDevice(std::shared_ptr<Watch> watch) : watch_(std::move(watch)) {}

  bool Open() override {
    std::unique_lock lock(watch_->mutex);
    watch_->opening = true;
    watch_->changed.notify_all();
    watch_->changed.wait(lock, [this] { return watch_->openMayReturn; });
    Note(lock, "open");
    return true;
  }
  void Close() override {
    std::unique_lock lock(watch_->mutex);
    Note(lock, "close");
  }
  std::size_t Queued() override { return 0; }  // played at once
  bool Queue(std::span<const std::int16_t> samples) override {
    const std::lock_guard lock(watch_->mutex);
    watch_->queued.insert(watch_->queued.end(), samples.begin(), samples.end());
    watch_->changed.notify_all();
    return true;
  }
  bool Requeue(const Rewrite& rewrite) override { return Queue(rewrite(0)); }

 private:
  void Note(std::unique_lock<std::mutex>&, const char* call) {
    watch_->calls.emplace_back(call);
    watch_->changed.notify_all();
  }
  std::shared_ptr<Watch> watch_;
};

TEST(SoundThreadTest, PlaysSilencesAndEndsOnItsOwnThread) {
  const auto watch = std::make_shared<Watch>();
  const auto confirm = ClipSamples(ClipIndex(Effect::Confirm));
  {
    SoundThread thread(std::make_unique<WatchedDevice>(watch));
    thread.SetVolume(100);
    thread.Play(ClipIndex(Effect::Confirm));
    ASSERT_TRUE(watch->WaitFor([&](Watch& w) { return w.queued.size() >= confirm.size(); }));
    {
      const std::lock_guard lock(watch->mutex);
      EXPECT_EQ(watch->calls, std::vector<std::string>{"open"});
      EXPECT_TRUE(std::equal(confirm.begin(), confirm.end(), watch->queued.begin()));
    }
    thread.Silence();
    ASSERT_TRUE(watch->WaitFor([](Watch& w) { return w.calls.size() == 2; }));
    thread.Play(ClipIndex(Effect::Move));
    ASSERT_TRUE(watch->WaitFor([](Watch& w) { return w.calls.size() == 3; }));
  }
  // The end shut the device before the thread was joined.
  const std::lock_guard lock(watch->mutex);
  EXPECT_EQ(watch->calls, (std::vector<std::string>{"open", "close", "open", "close"}));
}

TEST(SoundThreadTest, ADeviceThatNeverAnswersHoldsUpNothing) {
  const auto watch = std::make_shared<Watch>();
  watch->openMayReturn = false;
  const auto begun = std::chrono::steady_clock::now();
  {
    SoundThread thread(std::make_unique<WatchedDevice>(watch), 50ms);
    thread.Play(ClipIndex(Effect::Confirm));
    ASSERT_TRUE(watch->WaitFor([](Watch& w) { return w.opening; }));
    for (int press = 0; press < 1000; ++press) {
      thread.Play(ClipIndex(Effect::Move));
    }
    thread.Silence();
  }  // left behind, stuck in Open
  EXPECT_LT(std::chrono::steady_clock::now() - begun, 5s);
  // Once the device answers after all, the thread left behind shuts it and ends.
  {
    const std::lock_guard lock(watch->mutex);
    watch->openMayReturn = true;
    watch->changed.notify_all();
  }
  ASSERT_TRUE(
      watch->WaitFor([](Watch& w) { return !w.calls.empty() && w.calls.back() == "close"; }));
}

}  // namespace
}  // namespace veldran::sound
