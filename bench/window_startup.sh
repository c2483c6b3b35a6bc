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

# shellcheck source=startup_runs.sh
. "$here/startup_runs.sh"

# measure NAME PROGRAM: one run, noted in $work/NAME
measure() {
    local name=$1 program=$2 start
    start=$(date +%s%N)
    (cd "$game" && KAVRIN_FRONTEND=window KAVRIN_EXIT_AFTER_FIRST_FRAME=1 \
        /usr/bin/time -f '%M' -o "$work/rss" "$program" 2> "$work/stamp" < /dev/null)
    note_run "$name" "$start" "$work/stamp" "$work/rss"
}

runs_in_turn "$runs" "$game/kavrin" "$floor"
renderer=$(sed -n 's/^renderer: //p' "$work/stamp")
report "window start-up under Xvfb 1600x1200, $runs runs each, medians; renderer $renderer" "first frame"
