// The tables and rules that name an SDL key by its virtual-key code.
#include "sdl_keys.h"

#include <array>

namespace veldran {
namespace {

constexpr std::uint16_t kNoCode = 0;
constexpr std::uint16_t kVkLetterA = 'A';
constexpr std::uint16_t kVkDigit0 = '0';
constexpr std::uint16_t kVkF1 = 112;
constexpr std::uint16_t kVkF13 = 124;
constexpr std::uint16_t kVkNumpad1 = 97;
constexpr int kLetterCount = 26;

template <typename Key, typename Value = std::uint16_t>
struct Entry {
  Key key;
  Value value;
};

template <typename Key, typename Value, std::size_t N>
constexpr Value Lookup(const std::array<Entry<Key, Value>, N>& table, Key key, Value missing) {
  for (const Entry<Key, Value>& e : table) {
    if (e.key == key) {
      return e.value;
    }
  }
  return missing;
}

// NumLock is ignored so that a keypad binding works whatever its light shows.
constexpr std::array<Entry<SDL_Scancode>, 7> kKeypad{{
    {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_KP_ENTER, 13},  // Windows does not tell the two Enters apart
}};

constexpr std::array<Entry<SDL_Keycode>, 32> kNamed{{
    {SDLK_BACKSPACE, 8},
    {SDLK_TAB, 9},
    {SDLK_RETURN, 13},
    {SDLK_RETURN2, 13},
    {SDLK_PAUSE, 19},
    {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},
    {SDLK_SPACE, 32},
    {SDLK_PRINTSCREEN, 44},
    {SDLK_NUMLOCKCLEAR, 144},
    {SDLK_SCROLLLOCK, 145},
    {SDLK_LGUI, 91},
    {SDLK_RGUI, 92},
    {SDLK_APPLICATION, 93},
    {SDLK_MENU, 93},
    // Both sides give the generic code, as a Windows key-down event does. X11
    // reports AltGr as MODE.
    {SDLK_LSHIFT, 16},
    {SDLK_RSHIFT, 16},
    {SDLK_LCTRL, 17},
    {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},
    {SDLK_RALT, 18},
    {SDLK_MODE, 18},
    // Navigation and editing.
    {SDLK_PAGEUP, 33},
    {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},
    {SDLK_HOME, 36},
    {SDLK_LEFT, 37},
    {SDLK_UP, 38},
    {SDLK_RIGHT, 39},
    {SDLK_DOWN, 40},
    {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},
}};

// The keys whose keycode is what they type rather than their scancode made a
// keycode.
constexpr std::array<Entry<SDL_Scancode, SDL_Keycode>, 6> kTypingNamedKeys{{
    {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE},
    {SDL_SCANCODE_TAB, SDLK_TAB},
    {SDL_SCANCODE_RETURN, SDLK_RETURN},
    {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
    {SDL_SCANCODE_SPACE, SDLK_SPACE},
    {SDL_SCANCODE_DELETE, SDLK_DELETE},
}};

constexpr std::uint16_t NamedKeyCode(SDL_Keycode k) {
  if (k >= SDLK_F1 && k <= SDLK_F12) {
    return static_cast<std::uint16_t>(kVkF1 + (k - SDLK_F1));
  }
  if (k >= SDLK_F13 && k <= SDLK_F24) {
    return static_cast<std::uint16_t>(kVkF13 + (k - SDLK_F13));
  }
  return Lookup(kNamed, k, kNoCode);
}

// What a named key's keycode is on a US layout.
constexpr SDL_Keycode UsKeycodeAt(SDL_Scancode s) {
  return Lookup(kTypingNamedKeys, s, SDL_Keycode{SDL_SCANCODE_TO_KEYCODE(s)});
}

// The OEM codes are named after what the key types on a US layout.
struct OemKey {
  SDL_Scancode position;
  SDL_Keycode us_character;
  std::uint16_t code;
};
constexpr std::array<OemKey, 13> kOem{{
    {SDL_SCANCODE_SEMICOLON, ';', 186},
    {SDL_SCANCODE_EQUALS, '=', 187},
    {SDL_SCANCODE_COMMA, ',', 188},
    {SDL_SCANCODE_MINUS, '-', 189},
    {SDL_SCANCODE_PERIOD, '.', 190},
    {SDL_SCANCODE_SLASH, '/', 191},
    {SDL_SCANCODE_GRAVE, '`', 192},
    {SDL_SCANCODE_LEFTBRACKET, '[', 219},
    {SDL_SCANCODE_BACKSLASH, '\\', 220},
    {SDL_SCANCODE_RIGHTBRACKET, ']', 221},
    {SDL_SCANCODE_APOSTROPHE, '\'', 222},
    {SDL_SCANCODE_NONUSBACKSLASH, SDLK_UNKNOWN, 226},
    // Some ISO keyboards report the key left of Enter as this. It sends the PC
    // the same code as the US backslash key, so Windows does not tell them apart.
    {SDL_SCANCODE_NONUSHASH, SDLK_UNKNOWN, 220},
}};

constexpr std::uint16_t OemCodeByPosition(SDL_Scancode s) {
  for (const OemKey& k : kOem) {
    if (k.position == s) {
      return k.code;
    }
  }
  return kNoCode;
}

constexpr std::uint16_t OemCodeByCharacter(SDL_Keycode c) {
  for (const OemKey& k : kOem) {
    if (c != SDLK_UNKNOWN && k.us_character == c) {
      return k.code;
    }
  }
  return kNoCode;
}

constexpr bool IsLetterPosition(SDL_Scancode s) {
  return s >= SDL_SCANCODE_A && s < SDL_SCANCODE_A + kLetterCount;
}

// A letter key that does not type a Latin letter. On non-Latin layouts
// (Cyrillic, Greek, ...) Windows still names it by its US letter; where the
// layout puts punctuation there (the comma of AZERTY, Dvorak's top row) it
// names it by that punctuation.
constexpr std::uint16_t LetterPositionCode(SDL_Scancode s, SDL_Keycode typed) {
  const bool types_ascii = typed != SDLK_UNKNOWN && typed < 0x80;
  if (types_ascii) {
    return OemCodeByCharacter(typed);
  }
  return static_cast<std::uint16_t>(kVkLetterA + (s - SDL_SCANCODE_A));
}

}  // namespace

std::uint16_t VirtualKeyFromSdl(const SDL_Keysym& key) {
  const SDL_Scancode s = key.scancode;
  const SDL_Keycode k = key.sym;

  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) {
    return static_cast<std::uint16_t>(kVkNumpad1 + (s - SDL_SCANCODE_KP_1));
  }
  if (const std::uint16_t keypad = Lookup(kKeypad, s, kNoCode); keypad != kNoCode) {
    return keypad;
  }
  if (k >= SDLK_a && k <= SDLK_z) {
    return static_cast<std::uint16_t>(kVkLetterA + (k - SDLK_a));
  }
  if (k >= SDLK_0 && k <= SDLK_9) {
    return static_cast<std::uint16_t>(kVkDigit0 + (k - SDLK_0));
  }
  // Going by the keycode before the position honours remappings such as Caps
  // Lock as Escape, as Windows honours its own layout's remappings.
  if (const std::uint16_t named = NamedKeyCode(k); named != kNoCode) {
    return named;
  }
  // Layouts such as AZERTY type symbols on the digit row, but Windows still
  // gives those keys the digit codes.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) {
    return static_cast<std::uint16_t>(kVkDigit0 + 1 + (s - SDL_SCANCODE_1));
  }
  if (s == SDL_SCANCODE_0) {
    return kVkDigit0;
  }
  if (const std::uint16_t oem = OemCodeByPosition(s); oem != kNoCode) {
    return oem;
  }
  if (IsLetterPosition(s)) {
    return LetterPositionCode(s, k);
  }
  if (k == SDLK_UNKNOWN) {
    // The backend could not name the key; go by what sits there on a US
    // keyboard.
    return NamedKeyCode(UsKeycodeAt(s));
  }
  return kNoCode;
}

}  // namespace veldran
