#!/bin/bash
# Continuing a recorded game of 1000 and of 30,000 days (KAVRIN_RECORD and
# KAVRIN_REPLAY naming one file, as --continue does) in the window, in the
# terminal and in plain text, up to the first frame where the player takes
# over, beside its floors measured in the same run:
#
#   window     continued <= a new game's first frame + 1.2 x the same game continued in plain text
#   terminal   continued <= a new game's first screen + 1.2 x the same game continued in plain text,
#              writing no more than one full screen
#   plain      writes the screen it takes over at, not the whole game: no more than one full screen
#
# A new game's first frame stands beside the outside floors, a bare SDL2
# program that presents one frame in the same window (bench/sdl_floor.cpp)
# and a bare ncursesw program that shows one screen (bench/ncurses_floor.cpp).
# Plain text continuing the same file is the replay itself with no pixels to
# keep and no screen to open. One full screen is what continuing a game of
# one day writes. Then peak memory continuing 70,000 days in each front end,
# beside a new game's in the same front end.
#
#   bench/continue_budgets.sh GAME_FOLDER CONTINUE_TOOL [RUNS]
#   e.g. bench/continue_budgets.sh build/game build/bench/continue_tool 7
# The floors are taken from CONTINUE_TOOL's folder.
set -eu
game=$(cd "$1" && pwd)
bench=$(cd "$(dirname "$2")" && pwd)
tool=$bench/$(basename "$2")
runs=${3:-7}
here=$(cd "$(dirname "$0")" && pwd)

for t in Xvfb script /usr/bin/time; do
    command -v "$t" > /dev/null || { echo "$t is not installed (Debian packages xvfb, bsdutils, time)" >&2; exit 1; }
done
for f in sdl_floor ncurses_floor; do
    [ -x "$bench/$f" ] || { echo "$bench/$f is not built" >&2; exit 1; }
done
# shellcheck source=../tests/e2e/xvfb.sh
. "$here/../tests/e2e/xvfb.sh"
work=$(mktemp -d)
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"  # new games are kept there, not with the player's
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb "$work" 1600x1200x24

for days in 1 1000 30000 70000; do "$tool" record "$work/$days.rec" "$days"; done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# run FRONTEND PROGRAM [RECORDING]: one run to the first frame, which
# KAVRIN_EXIT_AFTER_FIRST_FRAME has the program say and end at, continuing
# a fresh copy of RECORDING when one is named. Leaves the microseconds from
# the start in $work/us, the peak resident set in $work/rss and what was
# written to the terminal (or standard output) in $work/written.
run() {
    local frontend=$1 program=$2 recording=${3:-}
    local -a env=(KAVRIN_FRONTEND="$frontend" KAVRIN_EXIT_AFTER_FIRST_FRAME=1)
    if [ -n "$recording" ]; then
        cp "$recording" "$work/continued.rec"
        env+=(KAVRIN_RECORD="$work/continued.rec" KAVRIN_REPLAY="$work/continued.rec")
    fi
    local start
    if [ "$frontend" = terminal ]; then
        (cd "$game" && env "${env[@]}" LC_ALL=C.UTF-8 TERM=xterm-256color \
            script -qec "stty rows 30 cols 80; date +%s%N > '$work/start'; exec /usr/bin/time -f %M -o '$work/rss' '$program' 2> '$work/stamp'" \
            /dev/null < /dev/null > "$work/written")
        start=$(cat "$work/start")
    else
        start=$(date +%s%N)
        (cd "$game" && env "${env[@]}" /usr/bin/time -f %M -o "$work/rss" "$program" < /dev/null > "$work/written" 2> "$work/stamp")
    fi
    local shown
    shown=$(sed -n 's/^first frame presented at \([0-9]*\) ns$/\1/p' "$work/stamp")
    [ -n "$shown" ] || { echo "$frontend $program showed no frame:" >&2; cat "$work/stamp" >&2; exit 1; }
    echo $(((shown - start) / 1000)) > "$work/us"
}

# measure NAME FRONTEND PROGRAM [RECORDING]: one warm-up, then RUNS runs;
# the median microseconds in $NAME, the last run's peak kB in ${NAME}_kb and
# its bytes written in ${NAME}_bytes.
measure() {
    local name=$1
    shift
    run "$@"
    local i
    for i in $(seq "$runs"); do
        run "$@"
        cat "$work/us"
    done | median > "$work/$name"
    eval "$name=$(cat "$work/$name") ${name}_kb=$(tail -n1 "$work/rss") ${name}_bytes=$(wc -c < "$work/written")"
}

measure sdl_floor window "$bench/sdl_floor"
measure ncurses_floor terminal "$bench/ncurses_floor"
measure window_new window "$game/kavrin"
measure terminal_new terminal "$game/kavrin"
measure plain_new plain "$game/kavrin"
measure terminal_1 terminal "$game/kavrin" "$work/1.rec"
measure plain_1 plain "$game/kavrin" "$work/1.rec"
for days in 1000 30000; do
    measure "plain_$days" plain "$game/kavrin" "$work/$days.rec"
    measure "window_$days" window "$game/kavrin" "$work/$days.rec"
    measure "terminal_$days" terminal "$game/kavrin" "$work/$days.rec"
done
runs=1
for f in plain window terminal; do measure "${f}_70000" "$f" "$game/kavrin" "$work/70000.rec"; done

# shellcheck disable=SC2154  # set by measure
awk -v runs="${3:-7}" \
    -v sf="$sdl_floor" -v nf="$ncurses_floor" -v wn="$window_new" -v tn="$terminal_new" \
    -v p1k="$plain_1000" -v w1k="$window_1000" -v t1k="$terminal_1000" \
    -v p30k="$plain_30000" -v w30k="$window_30000" -v t30k="$terminal_30000" \
    -v tb1k="$terminal_1000_bytes" -v tb30k="$terminal_30000_bytes" -v tb1="$terminal_1_bytes" \
    -v pb1k="$plain_1000_bytes" -v pb30k="$plain_30000_bytes" -v pb1="$plain_1_bytes" \
    -v pkn="$plain_new_kb" -v wkn="$window_new_kb" -v tkn="$terminal_new_kb" \
    -v pk70="$plain_70000_kb" -v wk70="$window_70000_kb" -v tk70="$terminal_70000_kb" 'BEGIN {
    ok = 1
    printf "continuing a game, %d runs each, medians (window under Xvfb 1600x1200, terminal 80 x 30)\n", runs
    printf "  a new game: window first frame %7.1f ms (bare SDL2 %5.1f ms, %.2fx), terminal first screen %5.1f ms (bare ncursesw %5.1f ms, %.2fx)\n",
           wn / 1000, sf / 1000, wn / sf, tn / 1000, nf / 1000, tn / nf
    split("1000 30000", lengths, " ")
    for (i = 1; i <= 2; i++) {
        d = lengths[i]
        p = d == 1000 ? p1k : p30k; w = d == 1000 ? w1k : w30k; t = d == 1000 ? t1k : t30k
        tb = d == 1000 ? tb1k : tb30k; pb = d == 1000 ? pb1k : pb30k
        wb = wn + 1.2 * p; tbud = tn + 1.2 * p
        printf "  %5d days: plain %7.1f ms\n", d, p / 1000
        printf "              window   %7.1f ms   budget %7.1f ms = new game %5.1f + 1.2 x plain   %s\n",
               w / 1000, wb / 1000, wn / 1000, w <= wb ? "within" : "OVER"
        printf "              terminal %7.1f ms   budget %7.1f ms = new game %5.1f + 1.2 x plain   %s\n",
               t / 1000, tbud / 1000, tn / 1000, t <= tbud ? "within" : "OVER"
        printf "              terminal %d bytes, plain %d bytes written; continuing one day: %d and %d   %s\n",
               tb, pb, tb1, pb1, tb <= tb1 * 1.05 && pb <= pb1 * 1.5 ? "within" : "OVER"
        ok = ok && w <= wb && t <= tbud && tb <= tb1 * 1.05 && pb <= pb1 * 1.5
    }
    printf "peak memory continuing 70,000 days, beside a new game: plain %d kB (%d), window %d kB (%d), terminal %d kB (%d)\n",
           pk70, pkn, wk70, wkn, tk70, tkn
    exit !ok
}'
