// The order of the start-up checks and what each failure tells the player.
#include "startup.h"

#include <string>

namespace veldran {

// The guard is tested before the tile sheet, so a second copy always says that
// a copy is running; the guard is given back only after the window is done.
// Leftovers of interrupted saves are this copy's own once it holds the guard.
int RunStartup(ShellPlatform& platform, GameWindow& window, std::string_view boxLanguage) {
  int status = kExitFailure;
  const InstanceGuard guard = platform.TakeInstanceGuard(kInstanceGuardName);
  if (guard.outcome == GuardOutcome::HeldByAnotherCopy) {
    platform.ShowMessage(Translate(boxLanguage, kAlreadyRunningMessage));
  } else if (guard.outcome == GuardOutcome::Failed) {
    platform.ShowMessage("The game cannot make sure that only one copy runs:\n" + guard.error);
  } else {
    platform.ClearUnfinishedSaves();
    if (!platform.FileExists(platform.TileSheetPath())) {
      platform.ShowMessage(Translate(boxLanguage, kTileSheetMissingMessage));
    } else {
      status = platform.RunWindow(window);
    }
  }
  platform.ReleaseInstanceGuard();
  return status;
}

}  // namespace veldran
