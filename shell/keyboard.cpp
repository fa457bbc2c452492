// Keys: the action match, the held keys and their repeat, and the key capture.
#include <utility>
#include <vector>

#include "main_form.h"

namespace veldran {
namespace {

constexpr int kCaptureSteps = 5;

bool IsMove(Action action) {
  return action == Action::Left || action == Action::Down || action == Action::Right;
}

}  // namespace

// The first equal key decides, in this order.
Action TFrm_Main::ActionOfKey(std::uint16_t Key) const {
  const std::pair<std::uint16_t, Action> keys[] = {{KeyLeft, Action::Left},
                                                   {KeyDown, Action::Down},
                                                   {KeyRight, Action::Right},
                                                   {KeyRotate, Action::Rotate},
                                                   {KeyDown2, Action::Down2}};
  for (const auto& [key, bit] : keys) {
    if (Key == key) {
      return bit;
    }
  }
  return Action::None;
}

void TFrm_Main::FormKeyDown(std::uint16_t& Key) {
  if (FMode == TScreenMode::smKeyConfig) {
    CaptureKey(Key);
    return;
  }
  ActionDown(ActionOfKey(Key));
}

// One key at a time: while an action is held every other press is ignored.
// With several keys at once a press acts beside the actions held (and a
// press of an action already held is its keyboard's repeat); the repeat
// goes to the movement key pressed last.
void TFrm_Main::ActionDown(Action action) {
  if (Controls.keyRollover) {
    if (Holds(HeldKeys, action) || (action == Action::None && HeldKeys != Action::None)) {
      return;
    }
  } else if (HeldKeys != Action::None) {
    return;
  }
  const SoundWatch heard(*this, action);
  Record(action);
  if (!Controls.keyRollover || IsMove(action) || HeldKeys == Action::None) {
    RepeatWait = Controls.repeatDelayTicks;
  }
  HeldKeys = HeldKeys | action;
  if (IsMove(action)) {
    std::erase(MovesHeld, action);
    MovesHeld.push_back(action);
  }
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
      if (!Controls.keyRollover || MovesHeld.empty()) {
        RepeatWait = 0;
      }
      break;
    default:
      break;
  }
}

void TFrm_Main::FormKeyUp(std::uint16_t Key) {
  ActionUp(ActionOfKey(Key));
}

// One key at a time: any key let go ends the hold, whichever it was. With
// several keys at once only the action let go ends, and a movement key
// still held takes the repeat back, with its delay anew.
void TFrm_Main::ActionUp(Action action) {
  if (!Controls.keyRollover) {
    if (HeldKeys != Action::None) {
      Record(ReplayInput::Release);
    }
    HeldKeys = Action::None;
    MovesHeld.clear();
    return;
  }
  if (!Holds(HeldKeys, action)) {
    return;
  }
  RecordRelease(action);
  HeldKeys = Without(HeldKeys, action);
  const bool repeating = !MovesHeld.empty() && MovesHeld.back() == action;
  std::erase(MovesHeld, action);
  if (repeating && !MovesHeld.empty()) {
    RepeatWait = MovesHeld.back() == Action::Down ? 0 : Controls.repeatDelayTicks;
  }
}

void TFrm_Main::LetGoOfAllKeys() {
  HeldKeys = Action::None;
  MovesHeld.clear();
}

void TFrm_Main::AppDeactivate() {
  Record(ReplayInput::FocusLost);
  LetGoOfAllKeys();
}

// A held Left or Right waits out the repeat delay, then repeats once every
// interval, or at an interval of 0 slides as far as it goes on every tick.
// Down repeats on every tick whatever the settings; Rotate and Down2 never
// repeat. One key at a time, a held Rotate or Down2 repeats nothing; with
// several keys at once the movement key pressed last repeats.
void TFrm_Main::AutoRepeat() {
  if (HeldKeys == Action::None) {
    return;
  }
  if (RepeatWait > 0) {
    --RepeatWait;
    return;
  }
  Action repeat = Action::None;
  if (Controls.keyRollover) {
    repeat = MovesHeld.empty() ? Action::None : MovesHeld.back();
  } else if (!Holds(HeldKeys, Action::Rotate)) {
    for (const Action move : {Action::Left, Action::Down, Action::Right}) {
      if (Holds(HeldKeys, move)) {
        repeat = move;
        break;
      }
    }
  }
  switch (repeat) {
    case Action::Down:
      Btn_DownClick();
      break;
    case Action::Left:
    case Action::Right:
      if (Controls.repeatIntervalTicks == 0) {
        const TDir dir = repeat == Action::Left ? dLeft : dRight;
        bool moved = false;
        while (IsPlayMode(FMode) && PzlField.MoveBlock(dir)) {
          moved = true;
        }
        if (moved) {
          RefleshImage();
        }
      } else {
        repeat == Action::Left ? Btn_LeftClick() : Btn_RightClick();
        RepeatWait = static_cast<std::uint8_t>(Controls.repeatIntervalTicks - 1);
      }
      break;
    default:
      break;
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
