// What each virtual-key code is called on the keyboard.
#include "key_names.h"

#include <array>

#include "catalogue.h"

namespace veldran {
namespace {

struct NamedKey {
  std::uint16_t code;
  const char* name;
};

// The keys whose name is more than the character they type. The names a
// player reads the same in every language are not marked for translation.
constexpr std::array<NamedKey, 42> kNamedKeys{{
    {8, "BackSpace"},  {9, "Tab"},           {13, "Enter"},       {16, "Shift"},
    {17, "Ctrl"},      {18, "Alt"},          {19, "Pause"},       {20, "CapsLock"},
    {27, "Esc"},       {32, N_("スペース")}, {33, "PageUp"},      {34, "PageDown"},
    {35, "End"},       {36, "Home"},         {37, N_("←キー")},   {38, N_("↑キー")},
    {39, N_("→キー")}, {40, N_("↓キー")},    {44, "PrintScreen"}, {45, "Insert"},
    {46, "Delete"},    {91, "Windows"},      {92, "Windows"},     {93, N_("メニューキー")},
    {144, "NumLock"},  {145, "ScrollLock"},  {186, ";"},          {187, "="},
    {188, ","},        {189, "-"},           {190, "."},          {191, "/"},
    {192, "`"},        {219, "["},           {220, "\\"},         {221, "]"},
    {222, "'"},        {226, "<>"},          {106, "*"},          {107, "+"},
    {109, "-"},        {110, "."},
}};
// The keypad's keys are named as the keypad's; "/" on it is VK 111.
constexpr std::uint16_t kKeypadDivide = 111;

}  // namespace

std::string KeyName(std::uint16_t key, std::string_view language) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    return std::string(1, static_cast<char>(key));
  }
  // TRANSLATORS: a key of the numeric keypad; %1 is what it types.
  const std::string_view keypad = Translate(language, N_("テンキー%1"));
  if (key >= 96 && key <= 105) {
    return FillIn(keypad, std::string(1, static_cast<char>('0' + (key - 96))));
  }
  if (key == kKeypadDivide) {
    return FillIn(keypad, "/");
  }
  if (key >= 112 && key <= 135) {
    // Appended, not "F" + ...: GCC 12 takes the concatenation for an
    // overlapping copy when optimising (a false -Wrestrict).
    std::string name(1, 'F');
    name += std::to_string(key - 111);
    return name;
  }
  for (std::size_t i = 0; i < kNamedKeys.size(); ++i) {
    const NamedKey& named = kNamedKeys[i];
    if (named.code == key) {
      const std::string name(Translate(language, named.name));
      // The last four are the keypad's.
      return i + 4 >= kNamedKeys.size() ? FillIn(keypad, name) : name;
    }
  }
  // TRANSLATORS: a key the game has no name for; %1 is its number.
  return FillIn(Translate(language, N_("キー%1")), std::to_string(key));
}

std::string FillIn(std::string_view text, std::string_view first, std::string_view second) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      out += text[i + 1] == '1' ? first : second;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace veldran
