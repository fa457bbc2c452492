// How the player asked the window to be shown: its scale and whether it fills
// the screen, from the settings file or the command line.
#pragma once

#include <optional>
#include <string_view>

namespace veldran {

inline constexpr int kMinScale = 1;
inline constexpr int kMaxScale = 4;

// What the player asked for: a fixed factor, or `auto`.
struct ScaleRequest {
  bool automatic = true;
  int factor = kMinScale;  // kMinScale..kMaxScale when not automatic

  static constexpr ScaleRequest Auto() { return {}; }
  static constexpr ScaleRequest Fixed(int factor) { return {false, factor}; }
  bool operator==(const ScaleRequest&) const = default;
};

// "1" to "4" or "auto" (any letter case); nullopt for anything else.
std::optional<ScaleRequest> ParseScale(std::string_view text);

// The entries of the settings file's [Display] section; nullopt where an
// entry is missing or could not be read.
struct DisplaySettings {
  std::optional<ScaleRequest> scale;
  std::optional<bool> fullscreen;
  bool operator==(const DisplaySettings&) const = default;
};

}  // namespace veldran
