#!/usr/bin/env bash
# Installs what is missing, builds Cardix and starts it on a copy of the bundled demo phone book.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARDIX_BUILD_TESTS=OFF -DCARDIX_BUILD_BENCH=OFF >/dev/null
cmake --build build
# The program works on a copy so the demo book built from data/demo.json is never edited.
mkdir -p "$HOME/Cardix"
[ -f "$HOME/Cardix/demo.cxd" ] || cp build/demo.cxd "$HOME/Cardix/demo.cxd"
exec ./build/cardix "$HOME/Cardix/demo.cxd"
