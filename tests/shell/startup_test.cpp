// The start-up routine: the single-instance guard first, then the tile sheet,
// then the window; the guard is given back last on every path.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "startup.h"

namespace veldran::testing {
namespace {

class RecordingHost : public StartupHost {
 public:
  bool TakeInstanceGuard(const char* name) override {
    calls.push_back(std::string("take guard ") + name);
    return guardFree;
  }
  std::string ProgramDir() override { return "/opt/veldran/"; }
  bool FileExists(const std::string& path) override {
    calls.push_back("exists " + path);
    return tileSheetPresent;
  }
  void ShowMessage(std::string_view text) override {
    calls.push_back("message " + std::string(text));
  }
  int RunMainWindow() override {
    calls.push_back("window");
    return windowStatus;
  }
  void ReleaseInstanceGuard() override { calls.push_back("release guard"); }

  bool guardFree = true;
  bool tileSheetPresent = true;
  int windowStatus = kExitOk;
  std::vector<std::string> calls;
};

const std::string kTake = "take guard VDRNLCK";
const std::string kLookForTileSheet = "exists /opt/veldran/block.bmp";
const std::string kRunning = "message VELDRANは既に起動されているように思います";
const std::string kMissing = "message block.bmpが見つかりません";
const std::string kRelease = "release guard";

struct StartupCase {
  const char* name;
  bool guardFree;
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
  RecordingHost host;
  host.guardFree = c.guardFree;
  host.tileSheetPresent = c.tileSheetPresent;
  host.windowStatus = c.windowStatus;

  const int status = RunStartup(host);

  EXPECT_EQ(host.calls, c.calls);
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
                    true,
                    true,
                    kExitOk,
                    {kTake, kLookForTileSheet, "window", kRelease},
                    false},
        StartupCase{"WindowStatusIsTheExitStatus",
                    true,
                    true,
                    kExitRefused,
                    {kTake, kLookForTileSheet, "window", kRelease},
                    false},
        StartupCase{"AnotherCopyRunning", false, true, kExitOk, {kTake, kRunning, kRelease}, true},
        StartupCase{"TileSheetMissing",
                    true,
                    false,
                    kExitOk,
                    {kTake, kLookForTileSheet, kMissing, kRelease},
                    true},
        // The guard is asked first, so the running copy is what is reported.
        StartupCase{"AnotherCopyRunningAndTileSheetMissing",
                    false,
                    false,
                    kExitOk,
                    {kTake, kRunning, kRelease},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veldran::testing
