#!/usr/bin/env bash
# Installs the Debian packages that building and running Cardix need, when missing; with --tests,
# also those only the tests use (a print scheduler and a spreadsheet program among them, which a
# user who only runs Cardix should not get).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libx11-dev
  qt6-translations-l10n  # Qt's own dialogs in French
  xdg-utils  # opening addresses and documents through the desktop
  libxlsxwriter-dev
  fonts-liberation
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(
    clang libclang-rt-14-dev  # the libFuzzer build of the tests
    libgtest-dev libgmock-dev libbenchmark-dev
    shared-mime-info libfile-mimeinfo-perl desktop-file-utils  # the installation test
    xvfb x11-utils openbox  # the launching and dialer-window tests: a private X server, xmessage
    cups printer-driver-cups-pdf  # the printing test: a private scheduler with a PDF queue
    libreoffice-calc-nogui  # the tests that open an exported CSV and workbook in LibreOffice Calc
    python3-openpyxl  # the spreadsheet export's test reads the workbook back cell by cell
    python3-vobject  # the vCard export's test reads the cards back with another program's parser
    radicale  # a CardDAV server the tests start on 127.0.0.1: it must accept every exported card
    khard  # a terminal address book that must list every exported card
  )
fi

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
