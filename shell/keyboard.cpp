// Keys: the action match, the held key and its repeat, and the key capture.
#include <utility>

#include "main_form.h"

namespace veldran {
namespace {

// Ticks a held Left, Right or Rotate waits before it repeats; Down repeats at once.
constexpr std::uint8_t kRepeatDelay = 4;
constexpr int kCaptureSteps = 5;

}  // namespace

void TFrm_Main::FormKeyDown(std::uint16_t& Key) {
  if (FMode == TScreenMode::smKeyConfig) {
    CaptureKey(Key);
    return;
  }
  // The first equal key decides, in this order.
  const std::pair<std::uint16_t, Action> keys[] = {{KeyLeft, Action::Left},
                                                   {KeyDown, Action::Down},
                                                   {KeyRight, Action::Right},
                                                   {KeyRotate, Action::Rotate},
                                                   {KeyDown2, Action::Down2}};
  Action action = Action::None;
  for (const auto& [key, bit] : keys) {
    if (Key == key) {
      action = bit;
      break;
    }
  }
  ActionDown(action);
}

void TFrm_Main::ActionDown(Action action) {
  if (HeldKeys != Action::None) {
    return;
  }
  const SoundWatch heard(*this, action);
  Record(action);
  RepeatWait = kRepeatDelay;
  HeldKeys = action;
  switch (action) {
    case Action::Left:
      Btn_LeftClick();
      break;
    case Action::Down:
      Btn_DownClick();
      RepeatWait = 0;
      break;
    case Action::Right:
      Btn_RightClick();
      break;
    case Action::Rotate:
      Btn_RotateClick();
      break;
    case Action::Down2:
      Btn_Down2Click();
      RepeatWait = 0;
      break;
    default:
      break;
  }
}

void TFrm_Main::FormKeyUp() {
  if (HeldKeys != Action::None) {
    Record(ReplayInput::Release);
  }
  HeldKeys = Action::None;
}

void TFrm_Main::AppDeactivate() {
  Record(ReplayInput::FocusLost);
  HeldKeys = Action::None;
}

void TFrm_Main::AutoRepeat() {
  if (HeldKeys == Action::None) {
    return;
  }
  if (RepeatWait > 0) {
    --RepeatWait;
    return;
  }
  if (Holds(HeldKeys, Action::Rotate)) {
    return;
  }
  if (Holds(HeldKeys, Action::Left)) {
    Btn_LeftClick();
  } else if (Holds(HeldKeys, Action::Down)) {
    Btn_DownClick();
  } else if (Holds(HeldKeys, Action::Right)) {
    Btn_RightClick();
  }
}

// The keys are asked for in the order Left, Down, Right, Down2, Rotate; a key
// already taken earlier in this capture is refused and the step asked again.
void TFrm_Main::CaptureKey(std::uint16_t key) {
  const SoundWatch heard(*this);
  std::uint16_t* const slots[kCaptureSteps] = {&KeyLeft, &KeyDown, &KeyRight, &KeyDown2,
                                               &KeyRotate};
  const int step = SubState;
  SubState = step + 1;
  SubFlag = 0;
  if (step >= 0 && step < kCaptureSteps) {
    for (int earlier = 0; earlier < step; ++earlier) {
      if (*slots[earlier] == key) {
        SubFlag = 1;
      }
    }
    if (SubFlag == 0) {
      *slots[step] = key;
      if (step == kCaptureSteps - 1) {
        SubState = 0;
        FMode = TScreenMode::smTitle;
      }
    }
  }
  if (SubFlag == 1) {
    SubState = SubState - 1;
  }
  RefleshImage();
}

void TFrm_Main::CancelKeyCapture() {
  const SoundWatch heard(*this);
  KeyLeft = KeysBeforeCapture[0];
  KeyDown = KeysBeforeCapture[1];
  KeyRight = KeysBeforeCapture[2];
  KeyRotate = KeysBeforeCapture[3];
  KeyDown2 = KeysBeforeCapture[4];
  FMode = TScreenMode::smTitle;
  SubState = 0;
  SubFlag = 0;
  RefleshImage();
}

}  // namespace veldran
