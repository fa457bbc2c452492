#!/usr/bin/env bash
# Installs, with apt-get, what building and testing the game needs on Debian 12.
# Packages already present are left alone; nothing is downloaded from elsewhere.
set -euo pipefail

BUILD_PACKAGES=(cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev
  fonts-ipafont-gothic gettext)
TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev libx11-dev python3 xvfb xdotool x11-utils
  xfonts-base imagemagick valgrind clang libclang-rt-14-dev clang-format clang-tidy
  zlib1g-dev desktop-file-utils appstream groff-base man-db dpkg-dev lintian flake8 shellcheck
  openbox xfwm4 dbus pulseaudio pulseaudio-utils sox stress-ng)

packages=("${BUILD_PACKAGES[@]}")
if [[ "${1:-test}" == "test" ]]; then
  packages+=("${TEST_PACKAGES[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  SUDO=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
