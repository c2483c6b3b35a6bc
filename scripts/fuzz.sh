#!/usr/bin/env bash
# Fuzzes for longer than the suite's replay: scripts/fuzz.sh [SECONDS [TARGET...]]
# runs each TARGET (default: all seven) for SECONDS (default 300), all at
# once, with JOBS fuzzing processes each (default 1). It uses the targets of
# the sanitizer build (./test.sh makes them, in build-asan/fuzz). Inputs that
# find something new go to build-asan/fuzz-corpus/TARGET, which starts from
# the checked-in seeds; an input that breaks a target is written to
# build-asan/fuzz-artifacts/TARGET/ and is worth adding to
# tests/fuzz/corpus/TARGET/ once mended.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-300}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(number_reader text_file driver stroke_font jokes game recording)
jobs=${JOBS:-1}
bin=$root/build-asan/fuzz/tests/fuzz

# Room for what each target reads: a driver file up to its 32767-byte limit
# and beyond, fonts, long games.
declare -A max_len=([number_reader]=4096 [text_file]=4096 [driver]=40000 [stroke_font]=32768 [jokes]=8192
    [game]=8192 [recording]=8192)

for t in "${targets[@]}"; do
    [ -n "${max_len[$t]:-}" ] || { echo "unknown target $t; known: ${!max_len[*]}" >&2; exit 2; }
    [ -x "$bin/fuzz_$t" ] || { echo "$bin/fuzz_$t is missing: run ./test.sh first (needs clang)" >&2; exit 1; }
done

for t in "${targets[@]}"; do
    corpus=$root/build-asan/fuzz-corpus/$t
    work=$root/build-asan/fuzz-artifacts/$t
    mkdir -p "$corpus" "$work"
    rm -f "$work"/fuzz-*.log
    (cd "$work" && "$bin/fuzz_$t" -max_total_time="$seconds" -timeout=20 -max_len="${max_len[$t]}" \
        -jobs="$jobs" -workers="$jobs" -artifact_prefix="$work/" "$corpus" "$root/tests/fuzz/corpus/$t" \
        > "$work/fuzz.log" 2>&1) &
done
wait

status=0
for t in "${targets[@]}"; do
    work=$root/build-asan/fuzz-artifacts/$t
    runs=$(cat "$work"/fuzz*.log | sed -n 's/^Done \([0-9]*\) runs.*/\1/p' | awk '{n += $1} END {print n + 0}')
    found=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'leak-*' -o -name 'oom-*' \) | wc -l)
    echo "$t: $runs executions in $seconds s x $jobs, $found broken inputs, corpus $(ls "$root/build-asan/fuzz-corpus/$t" | wc -l) files"
    [ "$found" -eq 0 ] || status=1
done
exit "$status"
