#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Cardix need, when missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev  # the libFuzzer build of the tests
  qt6-base-dev libgl-dev libx11-dev
  qt6-translations-l10n  # Qt's own dialogs in French
  shared-mime-info xdg-utils libfile-mimeinfo-perl desktop-file-utils  # the installation test
  xvfb x11-utils openbox  # the launching and dialer-window tests: a private X server, xmessage
  libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
