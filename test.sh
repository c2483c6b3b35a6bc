#!/usr/bin/env bash
# Installs what is missing, builds Kavrin and runs every test: once in a
# normal build, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the browser build in Chromium.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/web.sh
need_packages "${build_packages[@]}" "${test_packages[@]}" "${web_packages[@]}" "${web_test_packages[@]}"
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" < /dev/null

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKAVRIN_SANITIZE=ON -DKAVRIN_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" < /dev/null

build_web_offline "$jobs" build  # its tools and pictures from build/, built above
install_web_test_modules
ctest --test-dir build-web --output-on-failure -j "$jobs" < /dev/null
