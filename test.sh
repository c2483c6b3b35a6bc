#!/usr/bin/env bash
# Installs what is missing, builds Kavrin and runs every test: once in a
# normal build, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the browser build in Chromium.
#
# The normal build's tests mostly wait on what a screen shows, so the other
# two builds compile meanwhile, at a lower priority than the tests, each into
# its own log (build-asan/build.log, build-web/build.log, shown when it
# fails); then the sanitizer tests and the browser's run side by side (the
# browser's report, build-web/tests.log, follows). Where ccache is installed, every native compilation goes through
# it, with its cache in ~/.cache/ccache: a fresh clone builds from it too.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/web.sh
need_packages "${build_packages[@]}" "${test_packages[@]}" "${web_packages[@]}" "${web_test_packages[@]}"
jobs=$(nproc)
started=$SECONDS
took() { echo "=== $1: $((SECONDS - $2)) s"; }

launcher=()
if command -v ccache > /dev/null; then
    # Paths below this folder are hashed as relative ones, and the folder
    # itself not at all, so that another clone of the same source hits.
    launcher=("env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1;ccache")
fi
configure() {  # configure BUILD_DIR CMAKE_OPTION...
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_C_COMPILER_LAUNCHER="${launcher[*]}" -DCMAKE_CXX_COMPILER_LAUNCHER="${launcher[*]}" "$@"
}
# Runs a build in the background, in a process group of its own and at a
# lower priority, its output in LOG: background_build LOG COMMAND...; its
# process group is $!.
background_build() {
    local log=$1
    shift
    mkdir -p "$(dirname "$log")"
    set -m
    (
        renice -n 10 -p "$BASHPID" > /dev/null
        "$@"
    ) > "$log" 2>&1 &
    set +m
}
# Waits for the background build PID; on failure shows its log and fails.
wait_for_build() {
    local pid=$1 log=$2
    if ! wait "$pid"; then
        cat "$log"
        echo "the build logged in $log failed" >&2
        exit 1
    fi
}
# A failure or an interruption ends the builds still running, whole.
pids=()
trap 'for p in "${pids[@]}"; do kill -- "-$p" 2> /dev/null || true; done' EXIT
trap 'exit 130' INT TERM

phase=$SECONDS
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
took "normal build" "$phase"

build_asan() {
    configure build-asan -DCMAKE_BUILD_TYPE=Debug -DKAVRIN_SANITIZE=ON -DKAVRIN_BENCHMARKS=OFF
    cmake --build build-asan -j "$jobs"
}
# The browser build's tools and pictures come from build/, built above.
build_browser() {
    build_web_offline "$jobs" build
    install_web_test_modules
}
background_build build-asan/build.log build_asan
asan_pid=$!
background_build build-web/build.log build_browser
web_pid=$!
pids=("$asan_pid" "$web_pid")

phase=$SECONDS
ctest --test-dir build --output-on-failure -j "$jobs" < /dev/null
took "normal tests" "$phase"

phase=$SECONDS
wait_for_build "$asan_pid" build-asan/build.log
wait_for_build "$web_pid" build-web/build.log
pids=()
took "waiting for the other builds" "$phase"

# The sanitizer tests, which mostly compute, and the browser's, which mostly
# wait on Chromium, run side by side; the browser's report follows.
phase=$SECONDS
set -m
ctest --test-dir build-web --output-on-failure -j "$jobs" < /dev/null > build-web/tests.log 2>&1 &
web_tests=$!
set +m
pids=("$web_tests")
asan_status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" < /dev/null || asan_status=$?
took "sanitizer tests" "$phase"
web_status=0
wait "$web_tests" || web_status=$?
pids=()
cat build-web/tests.log
took "browser tests, beside them" "$phase"
took "all" "$started"
[ "$asan_status" -eq 0 ] && [ "$web_status" -eq 0 ]
