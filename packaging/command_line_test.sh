#!/usr/bin/env bash
# `cardix --version` and `cardix --help` answer without a display: they run with a platform that
# cannot start, so they pass only when no window system is asked for.
# Usage: command_line_test.sh CARDIX
set -euo pipefail
cardix=$1
fail() { echo "ÉCHEC : $*" >&2; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$cardix" "$@"; }

version=$(run --version) || fail "--version a échoué"
[[ $version =~ ^Cardix\ Pro\ 97\ v[0-9]+\.[0-9]{2}[a-z]?\ build\ [0-9]+$ ]] \
  || fail "--version a écrit « $version »"

help=$(run --help) || fail "--help a échoué"
for text in "LIVRET" "--version" "--help" "Affiche"; do
  [[ $help == *"$text"* ]] || fail "--help ne parle pas de « $text » : $help"
done
[[ $help != *"Displays"* && $help != *"Usage:"* ]] || fail "--help est en anglais : $help"
echo "ligne de commande vérifiée"
