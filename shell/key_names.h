// Keys named as players know them ("A", "Space", "←キー", "F5"), in the
// language of the texts, and the texts that name the keys in use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veldran {

// The key of a virtual-key code in `language`; a code of no key the
// keyboard has is named by its number.
std::string KeyName(std::uint16_t key, std::string_view language);

// `text` with "%1" (and "%2") replaced by `first` (and `second`).
std::string FillIn(std::string_view text, std::string_view first, std::string_view second = {});

}  // namespace veldran
