#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop sees of it: the files in
# their places, the book type recognised by name and by content, a valid .desktop file.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "ÉCHEC : $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/cardix-tool share/applications/cardix.desktop \
            share/icons/hicolor/scalable/apps/cardix.svg share/mime/packages/cardix.xml \
            share/cardix/README.md share/cardix/aide/faq.html share/cardix/aide/nouveautes.html \
            share/cardix/aide/corrections.html; do
  [ -f "$prefix/$file" ] || fail "$file n'est pas installé"
done
if [ -f "$build/cardix" ]; then
  [ -x "$prefix/bin/cardix" ] || fail "bin/cardix n'est pas installé"
fi

XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime"

# A real book, made by the installed tool, under its own name and renamed without an extension;
# a text file, to show that the content rule is not too loose; an options file by its name.
"$prefix/bin/cardix-tool" load "$source/data/demo.json" "$tmp/demo.cxd" --date-format dd/MM/yyyy
cp "$tmp/demo.cxd" "$tmp/carnet"
printf '#VarloCX97270 sans sa longueur\n' > "$tmp/notes"
: > "$tmp/demo.cxi"

filetype() {
  # The generic desktop: xdg-mime asks the shared MIME database found through XDG_DATA_DIRS.
  env -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u DESKTOP_SESSION \
    XDG_CURRENT_DESKTOP=X-Generic XDG_DATA_HOME="$tmp/home-data" XDG_DATA_DIRS="$prefix/share" \
    xdg-mime query filetype "$1"
}
expect() {
  local got
  got=$(filetype "$tmp/$1")
  [ "$got" = "$2" ] || fail "$1 : « $got » au lieu de « $2 »"
}
expect demo.cxd application/x-cardix-book
expect carnet application/x-cardix-book
expect demo.cxi application/x-cardix-options
got=$(filetype "$tmp/notes")
[ "$got" != application/x-cardix-book ] || fail "un fichier texte est pris pour un livret"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/cardix.desktop"
fi
echo "installation vérifiée"
