#!/usr/bin/env bash
# Installs what is missing, builds Kavrin and runs every test: once in a
# normal build, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the browser build in Chromium.
#
# What can go at once does, so that even two cores are never idle: the
# builds compile in the background, at a lower priority than the tests,
# which mostly wait on what a screen shows; and more tests run at once than
# there are cores. In this order:
#   1. the normal build's build-time tools and pictures, which the browser
#      build takes ready (the target browser_build_tools);
#   2. beside each other from then on: the browser build and, once it is
#      done, its tests (build-web/build.log, build-web/tests.log); the
#      sanitizer build (build-asan/build.log); the rest of the normal build
#      and its tests;
#   3. the sanitizer tests, once their build is done;
#   4. the browser tests' report, once they are done.
# A log is shown when what it logs fails. Each phase's seconds are said
# as it ends, and all of them in order at the end. Where ccache is
# installed, every native compilation goes through it, with its cache in
# ~/.cache/ccache: a fresh clone builds from it too.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/web.sh
need_packages "${build_packages[@]}" "${test_packages[@]}" "${web_packages[@]}" "${web_test_packages[@]}"
jobs=$(nproc)
# The tests mostly wait: twice as many at once as there are cores (of the
# browser's, each a Chromium of its own, at most 8). Three times as many
# made a browser test miss its 20 s wait on two loaded cores.
test_jobs=$((2 * jobs))
web_test_jobs=$((test_jobs < 8 ? test_jobs : 8))
started=$SECONDS
phases=$(mktemp)
# took NAME START: says that NAME ran from START (a reading of $SECONDS)
# until now, and keeps the line for the summary at the end.
took() {
    local line
    line=$(printf '=== %s: %d s (from %d s to %d s)' "$1" $((SECONDS - $2)) $(($2 - started)) $((SECONDS - started)))
    echo "$line" >> "$phases"
    echo "$line"
}

launcher=()
if command -v ccache > /dev/null; then
    # Paths below this folder are hashed as relative ones, and the folder
    # itself not at all, so that another clone of the same source hits. In
    # depend mode a miss is compiled at once, without running the
    # preprocessor first to hash its output.
    launcher=("env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1;CCACHE_DEPEND=1;ccache")
fi
configure() {  # configure BUILD_DIR CMAKE_OPTION...
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_C_COMPILER_LAUNCHER="${launcher[*]}" -DCMAKE_CXX_COMPILER_LAUNCHER="${launcher[*]}" "$@"
}
# Runs COMMAND in the background, in a process group of its own, its output
# in LOG: background LOG COMMAND...; its process group is $!.
background() {
    local log=$1
    shift
    mkdir -p "$(dirname "$log")"
    set -m
    "$@" > "$log" 2>&1 &
    set +m
}
# A lower priority for the rest of this (sub)shell: at_priority NICENESS.
at_priority() {
    renice -n "$1" -p "$BASHPID" > /dev/null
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
# A failure or an interruption ends what still runs in the background, whole.
pids=()
trap 'for p in "${pids[@]}"; do kill -- "-$p" 2> /dev/null || true; done; rm -f "$phases"' EXIT
trap 'exit 130' INT TERM

phase=$SECONDS
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" --target browser_build_tools
took "the normal build's tools and pictures" "$phase"

build_asan() {
    local phase=$SECONDS
    at_priority 10
    configure build-asan -DCMAKE_BUILD_TYPE=Debug -DKAVRIN_SANITIZE=ON -DKAVRIN_BENCHMARKS=OFF
    cmake --build build-asan -j "$jobs"
    took "sanitizer build, in the background" "$phase"
}
# The browser build takes its tools and pictures from build/; its tests
# start as soon as it is done. Ends with 3 when the build failed.
browser() {
    local phase=$SECONDS
    if ! (
        at_priority 10
        build_web_offline "$jobs" build && install_web_test_modules
    ) > build-web/build.log 2>&1; then
        return 3
    fi
    took "browser build, in the background" "$phase" >> build-web/build.log
    phase=$SECONDS
    ctest --test-dir build-web --output-on-failure -j "$web_test_jobs" < /dev/null > build-web/tests.log 2>&1 || return 1
    took "browser tests, in the background" "$phase" >> build-web/tests.log
}
mkdir -p build-web
background build-web/chain.log browser
web_pid=$!
background build-asan/build.log build_asan
asan_pid=$!
pids=("$web_pid" "$asan_pid")

phase=$SECONDS
cmake --build build -j "$jobs"
took "normal build, the rest" "$phase"

phase=$SECONDS
ctest --test-dir build --output-on-failure -j "$test_jobs" < /dev/null
took "normal tests" "$phase"

phase=$SECONDS
wait_for_build "$asan_pid" build-asan/build.log
pids=("$web_pid")
took "waiting for the sanitizer build" "$phase"

phase=$SECONDS
asan_status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$test_jobs" < /dev/null || asan_status=$?
took "sanitizer tests" "$phase"

phase=$SECONDS
web_status=0
wait "$web_pid" || web_status=$?
pids=()
if [ "$web_status" -eq 3 ]; then
    cat build-web/build.log
    echo "the build logged in build-web/build.log failed" >&2
else
    cat build-web/tests.log
fi
took "waiting for the browser tests" "$phase"
took "all" "$started"
echo "=== the phases by their end:"
awk '{ end = $(NF - 1); print end "\t" $0 }' "$phases" | sort -n -s | cut -f2-
[ "$asan_status" -eq 0 ] && [ "$web_status" -eq 0 ]
