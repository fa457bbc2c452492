// Virtual-key codes of SDL key events on several keyboard layouts.
#include "sdl_keys.h"

#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace veldran::test {
namespace {

// Feeds SDL key events built by hand to VirtualKeyFromSdl and compares the number it returns with
// the one a table row expects. Each KeyCase row pairs a scancode, where the key sits, with a sym,
// what the layout makes of it; rows in which the two disagree settle which of them decides. The
// suites differ only in their tables: all of them run through the one VirtualKeyTest body and take
// their test names from CaseName. No state passes from row to row, so rows may be added or
// reordered freely, and an expected value of 0 stands for a key that has no code.
struct KeyCase {
  const char* what;
  SDL_Scancode scancode;
  SDL_Keycode sym;
  std::uint16_t expected;
};

// GoogleTest prints a parameter through this operator and finds it by argument-dependent lookup,
// so it must stay in the same namespace as KeyCase. Without it a failure would show the struct as
// raw bytes. The text must not be null, since streaming a null char pointer is undefined.
std::ostream& operator<<(std::ostream& os, const KeyCase& c) {
  return os << c.what;
}

// The returned text ends the full test name, as in
// UsLayout/VirtualKeyTest.GivesTheWindowsCode/LetterA. GoogleTest takes only ASCII letters, digits
// and underscores here, which is why characters are spelled out, as in EAcute. A name may appear
// only once within a suite, but Return and Delete can stand both in UsLayout and in
// UnnamedByTheBackend because the suite's prefix tells them apart.
std::string CaseName(const testing::TestParamInfo<KeyCase>& info) {
  return info.param.what;
}

// Nothing to set up or tear down: the row alone is the input. A new group of keys needs only
// another instantiation that names this fixture, with a prefix not used yet.
class VirtualKeyTest : public testing::TestWithParam<KeyCase> {};

// The SDL_Keysym is filled by position, so the order must stay scancode, sym, modifiers, unused
// field. The modifiers are KMOD_NONE for every row; the NumLockOff rows therefore express that
// state through their sym alone, such as SDLK_HOME on keypad 7. The sym cannot simply be handed
// back as the answer: SDLK_a is 97, the lower-case letter, while the LetterA row expects 65.
TEST_P(VirtualKeyTest, GivesTheWindowsCode) {
  const KeyCase& c = GetParam();
  const SDL_Keysym key{c.scancode, c.sym, KMOD_NONE, 0};
  EXPECT_EQ(VirtualKeyFromSdl(key), c.expected) << c.what;
}

// US layout: what the key types and where it sits agree.
INSTANTIATE_TEST_SUITE_P(
    UsLayout, VirtualKeyTest,
    testing::Values(KeyCase{"LetterA", SDL_SCANCODE_A, SDLK_a, 65},
                    KeyCase{"LetterZ", SDL_SCANCODE_Z, SDLK_z, 90},
                    KeyCase{"Digit1", SDL_SCANCODE_1, SDLK_1, 49},
                    KeyCase{"Digit9", SDL_SCANCODE_9, SDLK_9, 57},
                    KeyCase{"Digit0", SDL_SCANCODE_0, SDLK_0, 48},
                    KeyCase{"F1", SDL_SCANCODE_F1, SDLK_F1, 112},
                    KeyCase{"F12", SDL_SCANCODE_F12, SDLK_F12, 123},
                    KeyCase{"F13", SDL_SCANCODE_F13, SDLK_F13, 124},
                    KeyCase{"F24", SDL_SCANCODE_F24, SDLK_F24, 135},
                    KeyCase{"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 37},
                    KeyCase{"Up", SDL_SCANCODE_UP, SDLK_UP, 38},
                    KeyCase{"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39},
                    KeyCase{"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 40},
                    KeyCase{"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, 45},
                    KeyCase{"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 46},
                    KeyCase{"Home", SDL_SCANCODE_HOME, SDLK_HOME, 36},
                    KeyCase{"End", SDL_SCANCODE_END, SDLK_END, 35},
                    KeyCase{"PageUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 33},
                    KeyCase{"PageDown", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 34},
                    KeyCase{"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 32},
                    KeyCase{"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
                    KeyCase{"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
                    KeyCase{"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 9},
                    KeyCase{"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
                    KeyCase{"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, 19},
                    KeyCase{"CapsLock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 20},
                    KeyCase{"ScrollLock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, 145},
                    KeyCase{"NumLock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 144},
                    KeyCase{"PrintScreen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 44},
                    KeyCase{"Application", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 93},
                    KeyCase{"Menu", SDL_SCANCODE_MENU, SDLK_MENU, 93},
                    KeyCase{"LeftGui", SDL_SCANCODE_LGUI, SDLK_LGUI, 91},
                    KeyCase{"RightGui", SDL_SCANCODE_RGUI, SDLK_RGUI, 92}),
    CaseName);

// Left and right share one code here: 16 for Shift, 17 for Ctrl, 18 for Alt. The Gui keys in the
// US table differ in this, as they keep 91 and 92 apart. In the last row the sym is SDLK_MODE
// rather than SDLK_RALT, yet the key must still count as Alt.
INSTANTIATE_TEST_SUITE_P(
    ModifiersGiveTheGenericCode, VirtualKeyTest,
    testing::Values(KeyCase{"LeftShift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 16},
                    KeyCase{"RightShift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 16},
                    KeyCase{"LeftCtrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, 17},
                    KeyCase{"RightCtrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, 17},
                    KeyCase{"LeftAlt", SDL_SCANCODE_LALT, SDLK_LALT, 18},
                    KeyCase{"RightAlt", SDL_SCANCODE_RALT, SDLK_RALT, 18},
                    KeyCase{"AltGrAsX11ReportsIt", SDL_SCANCODE_RALT, SDLK_MODE, 18}),
    CaseName);

// With NumLock off the keypad digits arrive as navigation keys; they must
// still be the keypad codes, and keypad Enter is plain Enter.
INSTANTIATE_TEST_SUITE_P(
    Keypad, VirtualKeyTest,
    testing::Values(KeyCase{"Kp0", SDL_SCANCODE_KP_0, SDLK_KP_0, 96},
                    KeyCase{"Kp1", SDL_SCANCODE_KP_1, SDLK_KP_1, 97},
                    KeyCase{"Kp9", SDL_SCANCODE_KP_9, SDLK_KP_9, 105},
                    KeyCase{"Kp7NumLockOff", SDL_SCANCODE_KP_7, SDLK_HOME, 103},
                    KeyCase{"Kp0NumLockOff", SDL_SCANCODE_KP_0, SDLK_INSERT, 96},
                    KeyCase{"KpPeriodNumLockOff", SDL_SCANCODE_KP_PERIOD, SDLK_DELETE, 110},
                    KeyCase{"KpMultiply", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 106},
                    KeyCase{"KpPlus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 107},
                    KeyCase{"KpMinus", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 109},
                    KeyCase{"KpDivide", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 111},
                    KeyCase{"KpEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13}),
    CaseName);

// These codes are not the characters' own numbers, and passing a character through would hit
// another key: '-' is 45, the code expected for Insert, and '.' is 46, the code for Delete. Of the
// two ISO keys, the one left of Enter shares 220 with Backslash, while the one left of Z has 226
// to itself.
INSTANTIATE_TEST_SUITE_P(
    Punctuation, VirtualKeyTest,
    testing::Values(KeyCase{"Semicolon", SDL_SCANCODE_SEMICOLON, ';', 186},
                    KeyCase{"Equals", SDL_SCANCODE_EQUALS, '=', 187},
                    KeyCase{"Comma", SDL_SCANCODE_COMMA, ',', 188},
                    KeyCase{"Minus", SDL_SCANCODE_MINUS, '-', 189},
                    KeyCase{"Period", SDL_SCANCODE_PERIOD, '.', 190},
                    KeyCase{"Slash", SDL_SCANCODE_SLASH, '/', 191},
                    KeyCase{"Grave", SDL_SCANCODE_GRAVE, '`', 192},
                    KeyCase{"LeftBracket", SDL_SCANCODE_LEFTBRACKET, '[', 219},
                    KeyCase{"Backslash", SDL_SCANCODE_BACKSLASH, '\\', 220},
                    KeyCase{"RightBracket", SDL_SCANCODE_RIGHTBRACKET, ']', 221},
                    KeyCase{"Apostrophe", SDL_SCANCODE_APOSTROPHE, '\'', 222},
                    KeyCase{"IsoKeyLeftOfZ", SDL_SCANCODE_NONUSBACKSLASH, '<', 226},
                    KeyCase{"IsoKeyLeftOfEnter", SDL_SCANCODE_NONUSHASH, '#', 220}),
    CaseName);

// Other layouts: letters and digits follow what is typed, punctuation where the
// key sits.
INSTANTIATE_TEST_SUITE_P(
    OtherLayouts, VirtualKeyTest,
    testing::Values(KeyCase{"AzertyAOnTheQKey", SDL_SCANCODE_Q, SDLK_a, 65},
                    KeyCase{"AzertyQOnTheAKey", SDL_SCANCODE_A, SDLK_q, 81},
                    KeyCase{"AzertyMOnTheSemicolonKey", SDL_SCANCODE_SEMICOLON, SDLK_m, 77},
                    KeyCase{"AzertyCommaOnTheMKey", SDL_SCANCODE_M, ',', 188},
                    KeyCase{"AzertyAmpersandOnThe1Key", SDL_SCANCODE_1, '&', 49},
                    KeyCase{"AzertyEAcuteOnThe2Key", SDL_SCANCODE_2, 0xE9, 50},
                    KeyCase{"AzertyMinusOnThe6Key", SDL_SCANCODE_6, '-', 54},
                    KeyCase{"AzertyAGraveOnThe0Key", SDL_SCANCODE_0, 0xE0, 48},
                    KeyCase{"AzertyRightParenOnTheMinusKey", SDL_SCANCODE_MINUS, ')', 189},
                    KeyCase{"QwertzZOnTheYKey", SDL_SCANCODE_Y, SDLK_z, 90},
                    KeyCase{"QwertzUUmlautOnTheLeftBracketKey", SDL_SCANCODE_LEFTBRACKET, 0xFC,
                            219},
                    KeyCase{"DvorakSOnTheSemicolonKey", SDL_SCANCODE_SEMICOLON, SDLK_s, 83},
                    KeyCase{"DvorakApostropheOnTheQKey", SDL_SCANCODE_Q, '\'', 222},
                    KeyCase{"CyrillicEfOnTheAKey", SDL_SCANCODE_A, 0x0444, 65},
                    KeyCase{"GreekOmegaOnTheVKey", SDL_SCANCODE_V, 0x03C9, 86},
                    KeyCase{"CapsLockRemappedToEscape", SDL_SCANCODE_CAPSLOCK, SDLK_ESCAPE, 27}),
    CaseName);

// A key the backend could not name still counts by where it sits.
INSTANTIATE_TEST_SUITE_P(UnnamedByTheBackend, VirtualKeyTest,
                         testing::Values(KeyCase{"Letter", SDL_SCANCODE_K, SDLK_UNKNOWN, 75},
                                         KeyCase{"Digit", SDL_SCANCODE_3, SDLK_UNKNOWN, 51},
                                         KeyCase{"FunctionKey", SDL_SCANCODE_F5, SDLK_UNKNOWN, 116},
                                         KeyCase{"Return", SDL_SCANCODE_RETURN, SDLK_UNKNOWN, 13},
                                         KeyCase{"Delete", SDL_SCANCODE_DELETE, SDLK_UNKNOWN, 46},
                                         KeyCase{"Arrow", SDL_SCANCODE_UP, SDLK_UNKNOWN, 38}),
                         CaseName);

// Falling back on the key's position has limits. '!' on the W key gives 0, not 87, although '&' on
// the 1 key gives 49 and a Cyrillic letter on the A key gives 65. Escape remapped to a media key
// gives 0, not 27: a sym that names another key outweighs the position, just as Caps Lock remapped
// to Escape gives 27. International1 arrives without a sym, and its position has no code either.
INSTANTIATE_TEST_SUITE_P(
    KeysWithoutACode, VirtualKeyTest,
    testing::Values(KeyCase{"Unknown", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0},
                    KeyCase{"KpEquals", SDL_SCANCODE_KP_EQUALS, SDLK_KP_EQUALS, 0},
                    KeyCase{"Mute", SDL_SCANCODE_MUTE, SDLK_MUTE, 0},
                    KeyCase{"AudioPlay", SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, 0},
                    KeyCase{"International1", SDL_SCANCODE_INTERNATIONAL1, SDLK_UNKNOWN, 0},
                    KeyCase{"ShiftedSymbolOnALetterKey", SDL_SCANCODE_W, '!', 0},
                    KeyCase{"EscapeRemappedToAMediaKey", SDL_SCANCODE_ESCAPE, SDLK_AUDIOPLAY, 0}),
    CaseName);

}  // namespace
}  // namespace veldran::test
