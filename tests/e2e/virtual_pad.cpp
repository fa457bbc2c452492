// Preloaded into the game by end-to-end tests: a game controller that has no
// device file (SDL's virtual joystick), plugged in as soon as the game starts
// its controllers, and pressed from outside through a named pipe. Each line
// the pipe brings names a button of SDL's ("a", "start", "dpup"...), which is
// held down for a while and let go for a while: the pad's state is read only when the
// game fetches it, so a press shorter than the game's turn would never be
// seen. The line "unplug" takes the pad out again. Loaded with
// LD_PRELOAD=virtual_pad.so VELDRAN_TEST_PAD=FIFO.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr Uint32 kHeldMs = 300;

void RunPad(std::string fifo) {
  while (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
    SDL_Delay(5);
  }
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.name = "test pad without a device file";
  SDL_Joystick* pad = SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&desc));
  if (pad == nullptr) {
    std::fprintf(stderr, "virtual pad: %s\n", SDL_GetError());
    return;
  }
  std::FILE* commands = std::fopen(fifo.c_str(), "r");
  if (commands == nullptr) {
    std::perror(fifo.c_str());
    return;
  }
  char line[64];
  while (std::fgets(line, sizeof line, commands) != nullptr) {
    std::string name(line);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) {
      name.pop_back();
    }
    if (name == "unplug") {
      const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
      SDL_JoystickClose(pad);
      for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
          SDL_JoystickDetachVirtual(i);
        }
      }
      break;
    }
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) {
      std::fprintf(stderr, "virtual pad: no button %s\n", name.c_str());
      continue;
    }
    SDL_JoystickSetVirtualButton(pad, button, 1);
    SDL_Delay(kHeldMs);
    SDL_JoystickSetVirtualButton(pad, button, 0);
    SDL_Delay(kHeldMs);  // so that the next press is a press
  }
  std::fclose(commands);
}

__attribute__((constructor)) void PlugIn() {
  const char* fifo = std::getenv("VELDRAN_TEST_PAD");
  // The game is started through other programs (unshare) which load this too.
  if (fifo == nullptr || *fifo == '\0' || std::string(program_invocation_short_name) != "veldran") {
    return;
  }
  std::thread(RunPad, std::string(fifo)).detach();
  ::unsetenv("VELDRAN_TEST_PAD");  // nothing the game starts plugs in another
}

}  // namespace
