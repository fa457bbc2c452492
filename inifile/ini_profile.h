// An INI text that reads and updates entries the way the Windows profile
// functions do, and leaves every line it does not own byte for byte alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veldran {

class IniText {
 public:
  IniText() = default;
  explicit IniText(std::string text);

  // The entry's value, trimmed and without one pair of enclosing quotes, or
  // nullopt when the section or the key is missing. Names match in any ASCII
  // letter case; only the first section of a name counts.
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  // Updates the entry in its own line, or adds it after the last entry of its
  // section, or adds the section at the end of the text. Added lines end the way
  // the text's first line does (LF in a text without line ends). Throws
  // std::invalid_argument for names or a value that no INI line could hold.
  void Write(std::string_view section, std::string_view key, std::string_view value);

  const std::string& Text() const;

 private:
  std::string text_;
};

// A whole number in decimal, or in hexadecimal with 0x, as the profile's integer
// read takes it; nullopt when the text is no such number.
std::optional<std::int32_t> ParseProfileInteger(std::string_view text);
// A whole decimal number in the signed 32-bit range, optionally signed.
std::optional<std::int32_t> ParseDecimalInt32(std::string_view text);

// A value from a damaged file may hold anything: quoted for a message with
// what is not printable masked as '?', in at most 40 bytes before the "..."
// of a cut, which falls between characters.
std::string QuotableValue(std::string_view value);

}  // namespace veldran
