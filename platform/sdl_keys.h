// Turns SDL key events into the 16-bit virtual-key codes the settings file
// stores: the codes Windows gives its keys, so a settings file means the same keys
// on every desktop.
#pragma once

#include <cstdint>

#include <SDL_keyboard.h>

namespace veldran {

// The key's virtual-key code, or 0 when it has none (the caller ignores such
// keys). Letters and main-row digits follow what the keyboard layout types;
// the keypad, punctuation and the digit row on layouts that type other symbols
// there go by the key's position on a US keyboard.
std::uint16_t VirtualKeyFromSdl(const SDL_Keysym& key);

}  // namespace veldran
