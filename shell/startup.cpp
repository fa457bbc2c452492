#include "startup.h"

#include "main_form.h"

namespace veldran {

// The guard is tested before the tile sheet, so a second copy always says that
// a copy is running; the guard is given back only after the window is done.
int RunStartup(StartupHost& host) {
  int status = kExitRefused;
  if (!host.TakeInstanceGuard(kInstanceGuardName)) {
    host.ShowMessage(kAlreadyRunningMessage);
  } else if (!host.FileExists(host.ProgramDir() + kTileSheetName)) {
    host.ShowMessage(kTileSheetMissingMessage);
  } else {
    status = host.RunMainWindow();
  }
  host.ReleaseInstanceGuard();
  return status;
}

}  // namespace veldran
