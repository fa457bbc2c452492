// The game: the real desktop, clock and dice, handed to the window.
#include "clock_sources.h"
#include "main_form.h"
#include "process_start.h"
#include "sdl_platform.h"
#include "startup.h"

int main() {
  veldran::OpenMissingStandardStreams();  // before anything else takes 0, 1 or 2
  veldran::IgnoreBrokenPipes();
  veldran::SdlPlatform platform;
  veldran::SteadyDayClock clock;
  veldran::SeededRandom random;
  veldran::TFrm_Main window(platform, clock, random);
  return veldran::RunStartup(platform, window);
}
