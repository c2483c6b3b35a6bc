#!/usr/bin/env bash
# Installs what is missing, builds Kavrin and starts it in its game folder.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
need_packages "${build_packages[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build --target kavrin -j "$(nproc)" > /dev/null
cd build/game
exec ./kavrin
