// The start-up routine: one copy at a time, a tile sheet present, then the
// window and its loop.
#pragma once

#include <string>
#include <string_view>

namespace veldran {

inline constexpr const char* kInstanceGuardName = "VDRNLCK";
inline constexpr const char* kAlreadyRunningMessage = "VELDRANは既に起動されているように思います";
inline constexpr const char* kTileSheetMissingMessage = "block.bmpが見つかりません";

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;

class StartupHost {
 public:
  virtual ~StartupHost() = default;
  // Takes the single-instance guard; false when another copy holds it.
  virtual bool TakeInstanceGuard(const char* name) = 0;
  virtual std::string ProgramDir() = 0;
  virtual bool FileExists(const std::string& path) = 0;
  virtual void ShowMessage(std::string_view text) = 0;
  // Creates the main window and runs it until it closes; the exit status.
  virtual int RunMainWindow() = 0;
  // Gives the guard back; the system does it too if the process dies.
  virtual void ReleaseInstanceGuard() = 0;
};

int RunStartup(StartupHost& host);

}  // namespace veldran
