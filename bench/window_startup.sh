#!/bin/bash
# Start-up to the first presented frame, and peak memory, of the game in its
# window beside the floor: a bare SDL2 program that opens the same window and
# presents one black frame. Both run in turn in one private X server (Xvfb),
# several times; the medians are compared.
#
#   bench/window_startup.sh GAME_FOLDER SDL_FLOOR [RUNS]
#   e.g. bench/window_startup.sh build/game build/bench/sdl_floor 15
#
# The game's first frame is its title, drawn with the stroked font;
# KAVRIN_EXIT_AFTER_FIRST_FRAME=1 makes it say when that frame was presented
# and end there. Start-up runs from just before the program is started to
# that moment; peak memory is the largest resident set (GNU time).
set -eu
game=$(cd "$1" && pwd)
floor=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
runs=${3:-11}
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb /usr/bin/time; do
    command -v "$tool" > /dev/null || { echo "$tool is not installed (Debian packages xvfb, time)" >&2; exit 1; }
done
# shellcheck source=../tests/e2e/xvfb.sh
. "$here/../tests/e2e/xvfb.sh"
work=$(mktemp -d)
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"  # the games it starts are kept there, not with the player's
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb "$work" 1600x1200x24

# measure NAME COMMAND...: appends "milliseconds kilobytes" to $work/NAME
measure() {
    local name=$1
    shift
    local start
    start=$(date +%s%N)
    (cd "$game" && KAVRIN_FRONTEND=window KAVRIN_EXIT_AFTER_FIRST_FRAME=1 \
        /usr/bin/time -f '%M' -o "$work/rss" "$@" 2> "$work/stamp" < /dev/null)
    local shown
    shown=$(sed -n 's/^first frame presented at \([0-9]*\) ns$/\1/p' "$work/stamp")
    [ -n "$shown" ] || { echo "$name presented no frame:" >&2; cat "$work/stamp" >&2; exit 1; }
    echo "$(((shown - start) / 1000)) $(tail -n1 "$work/rss")" >> "$work/$name"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# One warm-up each, so that both find the libraries in the page cache.
measure warmup "$game/kavrin"
measure warmup "$floor"
for _ in $(seq "$runs"); do
    measure kavrin "$game/kavrin"
    measure floor "$floor"
done

renderer=$(sed -n 's/^renderer: //p' "$work/stamp")
echo "window start-up under Xvfb 1600x1200, $runs runs each, medians; renderer $renderer"
for name in kavrin floor; do
    eval "${name}_us=$(cut -d' ' -f1 "$work/$name" | median)"
    eval "${name}_kb=$(cut -d' ' -f2 "$work/$name" | median)"
done
# shellcheck disable=SC2154  # set by the eval above
awk -v km="$kavrin_us" -v kk="$kavrin_kb" -v fm="$floor_us" -v fk="$floor_kb" 'BEGIN {
    printf "%-8s %12s %12s\n", "", "first frame", "peak RSS"
    printf "%-8s %9.1f ms %9d kB\n", "kavrin", km / 1000, kk
    printf "%-8s %9.1f ms %9d kB\n", "floor", fm / 1000, fk
    printf "%-8s %11.2fx %11.2fx\n", "ratio", km / fm, kk / fk
}'
