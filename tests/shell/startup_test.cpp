// The start-up routine: the single-instance guard first, then the leftovers of
// interrupted saves, the tile sheet and the window; the guard is given back
// last on every path.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "shell_fixture.h"
#include "startup.h"

namespace veldran::test {
namespace {

// Notes the start-up steps in the order they are asked for.
class RecordingPlatform : public FakePlatform {
 public:
  InstanceGuard TakeInstanceGuard(std::string_view name) override {
    calls.push_back("take guard " + std::string(name));
    return guard;
  }
  std::string TileSheetPath() override { return "/opt/veldran/block.bmp"; }
  bool FileExists(const std::string& path) override {
    calls.push_back("exists " + path);
    return tileSheetPresent;
  }
  void ShowMessage(std::string_view text) override {
    calls.push_back("message " + std::string(text));
  }
  int RunWindow(GameWindow&) override {
    calls.push_back("window");
    return windowStatus;
  }
  void ReleaseInstanceGuard() override { calls.push_back("release guard"); }
  void ClearUnfinishedSaves() override { calls.push_back("clear unfinished saves"); }

  InstanceGuard guard{GuardOutcome::Taken, {}};
  bool tileSheetPresent = true;
  int windowStatus = kExitOk;
  std::vector<std::string> calls;
};

const std::string kTake = "take guard VDRNLCK";
const std::string kClear = "clear unfinished saves";
const std::string kLookForTileSheet = "exists /opt/veldran/block.bmp";
const std::string kRunning = "message VELDRANは既に起動されているように思います";
const std::string kMissing = "message block.bmpが見つかりません";
const std::string kNoLock =
    "message The game cannot make sure that only one copy runs:\nsocket: Too many open files";
const std::string kRelease = "release guard";

const InstanceGuard kFree{GuardOutcome::Taken, {}};
const InstanceGuard kOtherCopy{GuardOutcome::HeldByAnotherCopy, {}};
const InstanceGuard kBroken{GuardOutcome::Failed, "socket: Too many open files"};

struct StartupCase {
  const char* name;
  InstanceGuard guard;
  bool tileSheetPresent;
  int windowStatus;
  std::vector<std::string> calls;
  bool refused;  // exit status non-zero, not the window's
};
void PrintTo(const StartupCase& c, std::ostream* out) {
  *out << c.name;
}

class StartupTest : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupTest, TakesTheStepsInOrder) {
  const StartupCase& c = GetParam();
  RecordingPlatform platform;
  platform.guard = c.guard;
  platform.tileSheetPresent = c.tileSheetPresent;
  platform.windowStatus = c.windowStatus;
  ManualClock clock;
  ScriptedRandom random;
  TFrm_Main window(platform, clock, random);

  const int status = RunStartup(platform, window);

  EXPECT_EQ(platform.calls, c.calls);
  if (c.refused) {
    EXPECT_NE(status, 0);
  } else {
    EXPECT_EQ(status, c.windowStatus);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StartupTest,
    ::testing::Values(
        StartupCase{"FirstCopyRunsTheWindow",
                    kFree,
                    true,
                    kExitOk,
                    {kTake, kClear, kLookForTileSheet, "window", kRelease},
                    false},
        StartupCase{"WindowStatusIsTheExitStatus",
                    kFree,
                    true,
                    kExitFailure,
                    {kTake, kClear, kLookForTileSheet, "window", kRelease},
                    false},
        // A copy without the guard touches no file: another copy may be saving.
        StartupCase{
            "AnotherCopyRunning", kOtherCopy, true, kExitOk, {kTake, kRunning, kRelease}, true},
        // A lock that cannot be asked for is not another copy: its reason is shown.
        StartupCase{"GuardBroken", kBroken, true, kExitOk, {kTake, kNoLock, kRelease}, true},
        StartupCase{"TileSheetMissing",
                    kFree,
                    false,
                    kExitOk,
                    {kTake, kClear, kLookForTileSheet, kMissing, kRelease},
                    true},
        // The guard is asked first, so the running copy is what is reported.
        StartupCase{"AnotherCopyRunningAndTileSheetMissing",
                    kOtherCopy,
                    false,
                    kExitOk,
                    {kTake, kRunning, kRelease},
                    true}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace veldran::test
