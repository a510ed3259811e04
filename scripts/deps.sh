#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, if any are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-wayland
  # The program uses public Qt only. One window test makes the close request that Qt's Wayland
  # title bar makes, which only Qt's platform interface (qpa/qwindowsysteminterface.h) can.
  qt6-base-private-dev
  libgtest-dev libbenchmark-dev libhwy-dev
  clang libclang-rt-14-dev
  # llvm-symbolizer, on the PATH where the sanitizers look for it: their reports name functions
  # and lines through it, and the leak suppressions (scripts/lsan.supp) match those names.
  llvm
  fonts-dejavu-extra
  xvfb xauth openbox xdotool wmctrl x11-utils imagemagick libxcb1-dev libxcb-damage0-dev weston
  libsm-dev libice-dev
  at-spi2-core dbus-x11 libatspi2.0-dev
  appstream desktop-file-utils dpkg-dev file
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
