// The game's name and version, written down once: the window's title, its
// message boxes and whatever prints the version take them from here. The
// version comes from the build (CMake's project version).
#pragma once

#include <string_view>

#ifndef VELDRAN_VERSION
#error "VELDRAN_VERSION is set by the build of veldran_shell"
#endif

namespace veldran {

inline constexpr std::string_view kGameName = "VELDRAN";
inline constexpr std::string_view kGameVersion = VELDRAN_VERSION;

}  // namespace veldran
