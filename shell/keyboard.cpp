// Keys: the action match, the held key and its repeat, and the key capture.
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
  if (HeldKeys != held::kNone) {
    return;
  }
  RepeatWait = kRepeatDelay;
  if (Key == KeyLeft) {
    HeldKeys = held::kLeft;
    Btn_LeftClick();
  } else if (Key == KeyDown) {
    HeldKeys = held::kDown;
    Btn_DownClick();
    RepeatWait = 0;
  } else if (Key == KeyRight) {
    HeldKeys = held::kRight;
    Btn_RightClick();
  } else if (Key == KeyRotate) {
    HeldKeys = held::kRotate;
    Btn_RotateClick();
  } else if (Key == KeyDown2) {
    HeldKeys = held::kDown2;
    Btn_Down2Click();
    RepeatWait = 0;
  }
}

void TFrm_Main::FormKeyUp() {
  HeldKeys = held::kNone;
}

void TFrm_Main::AppDeactivate() {
  HeldKeys = held::kNone;
}

void TFrm_Main::AutoRepeat() {
  if (HeldKeys == held::kNone) {
    return;
  }
  if (RepeatWait > 0) {
    --RepeatWait;
    return;
  }
  if (HeldKeys & held::kRotate) {
    return;
  }
  if (HeldKeys & held::kLeft) {
    Btn_LeftClick();
  } else if (HeldKeys & held::kDown) {
    Btn_DownClick();
  } else if (HeldKeys & held::kRight) {
    Btn_RightClick();
  }
}

// The keys are asked for in the order Left, Down, Right, Down2, Rotate; a key
// already taken earlier in this capture is refused and the step asked again.
void TFrm_Main::CaptureKey(std::uint16_t key) {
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

}  // namespace veldran
