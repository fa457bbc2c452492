// Game controllers through SDL's game-controller API, mapped onto the game's
// pad inputs, woken by a thread of ours rather than polled.
#include "pads.h"

#include <cstdlib>
#include <utility>

#include "file_store.h"
#include "pad_mappings.h"
#include "pad_waker.h"
#include "standard_error.h"

namespace veldran {
namespace {

// The community's mapping file is a few hundred kilobytes; more is not one.
constexpr std::size_t kMappingsFileLimit = 4 * 1024 * 1024;

}  // namespace

PadInput InputOfButton(Uint8 button) {
  for (const PadMappingRow& row : kPadMapping) {
    for (const PadButton& known : row.buttons) {
      if (known.button != SDL_CONTROLLER_BUTTON_INVALID && known.button == button) {
        return known.input;
      }
    }
  }
  return PadInput::Other;
}

Pads::Pads() = default;

Pads::~Pads() {
  waker_.reset();  // before SDL's controllers go
  pads_.clear();
}

bool Pads::Open(const std::string& mappingsFile, bool wake) {
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");  // see PadWaker
  try {
    subsystem_.emplace(SDL_INIT_GAMECONTROLLER);
  } catch (const std::exception& e) {
    SayOnStandardError(std::string(e.what()) + "; the game plays without game controllers");
    return false;
  }
  try {
    if (const auto text = ReadRegularFile(mappingsFile, kMappingsFileLimit)) {
      const PadMappings mappings = MappingsFor(*text, SDL_GetPlatform());
      for (const std::string& line : mappings.lines) {
        SDL_GameControllerAddMapping(line.c_str());  // a line SDL cannot read is passed over
      }
      if (mappings.leftOut > 0) {
        SayOnStandardError(mappingsFile + ": the game reads the first " +
                           std::to_string(mappings.lines.size()) + " controllers and leaves " +
                           std::to_string(mappings.leftOut) + " more lines for this system");
      }
    }
  } catch (const FileError& e) {
    SayOnStandardError(std::string(e.what()) + "; the game uses SDL's own mappings");
  }
  if (wake) {
    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ != static_cast<Uint32>(-1)) {
      waker_ = std::make_unique<PadWaker>(wakeEvent_);
      if (!waker_->Running()) {
        waker_.reset();  // the loop then fetches the pads' news every turn
      }
    }
  }
  return true;
}

void Pads::Update() {
  if (!subsystem_) {
    return;
  }
  if (waker_) {
    // The waker speaks for every pad it watches: without its word, or a pad
    // it cannot watch, there is nothing to fetch.
    if (!woken_ && !unwatched_) {
      return;
    }
    woken_ = false;
    waker_->Woken();
  }
  SDL_GameControllerUpdate();
}

int Pads::WakeFd() const {
  return waker_ ? waker_->WakeFd() : -1;
}

bool Pads::Handle(const SDL_Event& event, GameWindow& window) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Added(event.cdevice.which);  // a device index here
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Removed(event.cdevice.which, window);  // an instance id here
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* pad = Find(event.cbutton.which);
      if (pad == nullptr) {
        return true;
      }
      // Any button let go ends a held one's repeat, as any key does.
      const PadInput input = InputOfButton(event.cbutton.button);
      if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        Press(*pad, input, window);
      } else {
        Release(*pad, input, window);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = Find(event.caxis.which);
          pad != nullptr && (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                             event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
        Stick(*pad, event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1, event.caxis.value,
              window);
      }
      return true;
    default:
      if (wakeEvent_ != 0 && event.type == wakeEvent_) {
        woken_ = true;
        return true;
      }
      return false;
  }
}

Pads::Pad* Pads::Find(SDL_JoystickID id) {
  for (Pad& pad : pads_) {
    if (pad.id == id) {
      return &pad;
    }
  }
  return nullptr;
}

void Pads::Added(int deviceIndex) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || Find(id) != nullptr) {
    return;
  }
  Pad pad;
  pad.id = id;
  pad.controller.reset(SDL_GameControllerOpen(deviceIndex));
  if (!pad.controller) {
    SayOnStandardError(std::string("a game controller cannot be opened: ") + SDL_GetError());
    return;
  }
  pads_.push_back(std::move(pad));
  WatchDevices();
}

// A pad unplugged in the middle of a held button never lets it go: that
// counts as letting go. Losing the pad in use pauses a running game.
void Pads::Removed(SDL_JoystickID id, GameWindow& window) {
  Pad* pad = Find(id);
  if (pad == nullptr) {
    return;
  }
  for (std::size_t input = 0; input < pad->pressed.size(); ++input) {
    if (pad->pressed[input]) {
      window.PadReleased(static_cast<PadInput>(input));
    }
  }
  std::erase_if(pads_, [id](const Pad& p) { return p.id == id; });
  WatchDevices();
  if (id == lastUsed_) {
    lastUsed_ = -1;
    window.PadLost();
  }
}

void Pads::Press(Pad& pad, PadInput input, GameWindow& window) {
  bool& pressed = pad.pressed[static_cast<std::size_t>(input)];
  if (!pressed) {
    pressed = true;
    lastUsed_ = pad.id;
    window.PadPressed(input);
  }
}

void Pads::Release(Pad& pad, PadInput input, GameWindow& window) {
  bool& pressed = pad.pressed[static_cast<std::size_t>(input)];
  if (pressed) {
    pressed = false;
    window.PadReleased(input);
  }
}

// The stick is a second D-pad: left, right and down, never up.
void Pads::Stick(Pad& pad, int axis, int value, GameWindow& window) {
  int& way = pad.stick[static_cast<std::size_t>(axis)];
  int now = way;
  if (value > kPushed) {
    now = 1;
  } else if (value < -kPushed) {
    now = -1;
  } else if (value > -kLetGo && value < kLetGo) {
    now = 0;
  }
  if (now == way) {
    return;
  }
  const auto inputOf = [axis](int w) -> std::optional<PadInput> {
    if (axis == 0 && w != 0) {
      return w < 0 ? PadInput::Left : PadInput::Right;
    }
    if (axis == 1 && w > 0) {
      return PadInput::Down;
    }
    return std::nullopt;
  };
  if (const auto before = inputOf(way)) {
    Release(pad, *before, window);
  }
  way = now;
  if (const auto after = inputOf(now)) {
    Press(pad, *after, window);
  }
}

void Pads::WatchDevices() {
  if (!waker_) {
    return;
  }
  std::vector<std::string> devices;
  unwatched_ = false;
  for (const Pad& pad : pads_) {
    if (const char* path = SDL_JoystickPath(SDL_GameControllerGetJoystick(pad.controller.get()))) {
      devices.emplace_back(path);
    } else {
      unwatched_ = true;
    }
  }
  waker_->Watch(std::move(devices));
}

}  // namespace veldran
