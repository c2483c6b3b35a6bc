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

# shellcheck source=startup_runs.sh
. "$(dirname "$0")/startup_runs.sh"

# measure NAME PROGRAM: one run, noted in $work/NAME
measure() {
    local name=$1 program=$2
    (cd "$game" && LC_ALL=C.UTF-8 TERM=xterm-256color KAVRIN_FRONTEND=terminal KAVRIN_EXIT_AFTER_FIRST_FRAME=1 \
        script -qec "stty rows 30 cols 80; date +%s%N > '$work/start'; exec /usr/bin/time -f '%M' -o '$work/rss' '$program' 2> '$work/stamp'" \
        /dev/null < /dev/null > /dev/null)
    note_run "$name" "$(cat "$work/start")" "$work/stamp" "$work/rss"
}

runs_in_turn "$runs" "$game/kavrin" "$floor"
report "terminal start-up on an 80 x 30 pseudo-terminal (xterm-256color), $runs runs each, medians" "first screen"
