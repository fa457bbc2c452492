#include "sdl_platform.h"
#include "startup.h"

int main() {
  veldran::SdlPlatform platform;
  return veldran::RunStartup(platform);
}
