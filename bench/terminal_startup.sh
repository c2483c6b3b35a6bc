#!/bin/bash
# Start-up to the first full screen of the game in a terminal, beside the
# floor: a bare ncursesw program that starts the screen the same way and
# shows one screen of braille. Both run in turn on a pseudo-terminal of
# 80 x 30 (script, from util-linux), several times; the medians are compared.
#
#   bench/terminal_startup.sh GAME_FOLDER NCURSES_FLOOR [RUNS]
#   e.g. bench/terminal_startup.sh build/game build/bench/ncurses_floor 21
#
# The game's first screen is its title;
# KAVRIN_EXIT_AFTER_FIRST_FRAME=1 makes it say when that screen was shown
# and end there. Start-up runs from the moment the program is started (the
# shell's last act before exec) to that moment; peak memory is the largest
# resident set (GNU time).
set -eu
game=$(cd "$1" && pwd)
floor=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
runs=${3:-11}

for tool in script /usr/bin/time; do
    command -v "$tool" > /dev/null || { echo "$tool is not installed (Debian packages bsdutils, time)" >&2; exit 1; }
done
work=$(mktemp -d)
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"  # the games it starts are kept there, not with the player's
trap 'rm -rf "$work"' EXIT

# measure NAME PROGRAM: appends "microseconds kilobytes" to $work/NAME
measure() {
    local name=$1 program=$2
    (cd "$game" && LC_ALL=C.UTF-8 TERM=xterm-256color KAVRIN_FRONTEND=terminal KAVRIN_EXIT_AFTER_FIRST_FRAME=1 \
        script -qec "stty rows 30 cols 80; date +%s%N > '$work/start'; exec /usr/bin/time -f '%M' -o '$work/rss' '$program' 2> '$work/stamp'" \
        /dev/null < /dev/null > /dev/null)
    local start shown
    start=$(cat "$work/start")
    shown=$(sed -n 's/^first frame presented at \([0-9]*\) ns$/\1/p' "$work/stamp")
    [ -n "$shown" ] || { echo "$name showed no screen:" >&2; cat "$work/stamp" >&2; exit 1; }
    echo "$(((shown - start) / 1000)) $(tail -n1 "$work/rss")" >> "$work/$name"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

measure warmup "$game/kavrin"
measure warmup "$floor"
for _ in $(seq "$runs"); do
    measure kavrin "$game/kavrin"
    measure floor "$floor"
done

echo "terminal start-up on an 80 x 30 pseudo-terminal (xterm-256color), $runs runs each, medians"
for name in kavrin floor; do
    eval "${name}_us=$(cut -d' ' -f1 "$work/$name" | median)"
    eval "${name}_kb=$(cut -d' ' -f2 "$work/$name" | median)"
done
# shellcheck disable=SC2154  # set by the eval above
awk -v km="$kavrin_us" -v kk="$kavrin_kb" -v fm="$floor_us" -v fk="$floor_kb" 'BEGIN {
    printf "%-8s %13s %12s\n", "", "first screen", "peak RSS"
    printf "%-8s %10.1f ms %9d kB\n", "kavrin", km / 1000, kk
    printf "%-8s %10.1f ms %9d kB\n", "floor", fm / 1000, fk
    printf "%-8s %12.2fx %11.2fx\n", "ratio", km / fm, kk / fk
}'
