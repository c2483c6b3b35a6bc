#!/bin/bash
# Continuing a recorded game of 1000 days (KAVRIN_RECORD and KAVRIN_REPLAY
# naming one file, as players do) in the window and in the terminal, up to
# the first frame where the player takes over, beside its floors measured in
# the same run:
#
#   window     continuing <= the window's first frame + 1.5 x the same replay headless
#   terminal   continuing <= the terminal's first screen + 1.5 x the same replay headless,
#              writing no more than one full screen
#
# "Headless" is continuing a copy of the same file in the headless front end,
# in the benchmark's own process, drawing pixels as the window and the
# terminal do. First frames are those of a plain start, the title, as
# bench/window_startup.sh and bench/terminal_startup.sh measure them. One
# full screen is what continuing a game of one day writes: the same screen
# (day 2's report and its sale) drawn once on a fresh terminal. Then peak
# memory of a replay of 70,000 days beside a plain game's.
#
#   bench/continue_budgets.sh GAME_FOLDER CONTINUE_TOOL [RUNS]
#   e.g. bench/continue_budgets.sh build/game build/bench/continue_tool 11
set -eu
game=$(cd "$1" && pwd)
tool=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
runs=${3:-11}
here=$(cd "$(dirname "$0")" && pwd)

for t in Xvfb script /usr/bin/time; do
    command -v "$t" > /dev/null || { echo "$t is not installed (Debian packages xvfb, bsdutils, time)" >&2; exit 1; }
done
# shellcheck source=../tests/e2e/xvfb.sh
. "$here/../tests/e2e/xvfb.sh"
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb "$work" 1600x1200x24

"$tool" record "$work/1000.rec" 1000
"$tool" record "$work/1.rec" 1
"$tool" record "$work/70000.rec" 70000

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# The microseconds from the program's start to its first frame, which
# KAVRIN_EXIT_AFTER_FIRST_FRAME has it say and end at; with a recording to
# continue when one is named (a fresh copy each time). Bytes written to the
# terminal go to $work/written.
first_frame() {
    local frontend=$1 recording=${2:-}
    local -a env=(KAVRIN_FRONTEND="$frontend" KAVRIN_EXIT_AFTER_FIRST_FRAME=1)
    if [ -n "$recording" ]; then
        cp "$recording" "$work/continued.rec"
        env+=(KAVRIN_RECORD="$work/continued.rec" KAVRIN_REPLAY="$work/continued.rec")
    fi
    local start
    if [ "$frontend" = window ]; then
        start=$(date +%s%N)
        (cd "$game" && env "${env[@]}" ./kavrin < /dev/null > /dev/null 2> "$work/stamp")
    else
        (cd "$game" && env "${env[@]}" LC_ALL=C.UTF-8 TERM=xterm-256color \
            script -qec "stty rows 30 cols 80; date +%s%N > '$work/start'; exec ./kavrin 2> '$work/stamp'" \
            /dev/null < /dev/null > "$work/written")
        start=$(cat "$work/start")
    fi
    local shown
    shown=$(sed -n 's/^first frame presented at \([0-9]*\) ns$/\1/p' "$work/stamp")
    [ -n "$shown" ] || { echo "$frontend showed no frame:" >&2; cat "$work/stamp" >&2; exit 1; }
    echo $(((shown - start) / 1000))
}

# name COMMAND...: RUNS runs of COMMAND, the median in $name (one warm-up first).
measure() {
    local name=$1
    shift
    "$@" > /dev/null
    local i
    for i in $(seq "$runs"); do "$@"; done | median > "$work/$name"
    eval "$name=$(cat "$work/$name")"
}

measure headless "$tool" headless "$work/1000.rec" 1
measure window_first first_frame window
measure window_continued first_frame window "$work/1000.rec"
measure terminal_first first_frame terminal
measure terminal_continued first_frame terminal "$work/1000.rec"
first_frame terminal "$work/1000.rec" > /dev/null
continued_bytes=$(wc -c < "$work/written")
first_frame terminal "$work/1.rec" > /dev/null
screen_bytes=$(wc -c < "$work/written")

peak() { (cd "$game" && /usr/bin/time -f %M "$@" < /dev/null > /dev/null 2> "$work/rss"; tail -n1 "$work/rss"); }
plain_kb=$(KAVRIN_FRONTEND=plain peak ./kavrin)
cp "$work/70000.rec" "$work/continued.rec"
replay_kb=$(KAVRIN_FRONTEND=plain KAVRIN_RECORD="$work/continued.rec" KAVRIN_REPLAY="$work/continued.rec" peak ./kavrin)

# shellcheck disable=SC2154  # set by measure
awk -v h="$headless" -v wf="$window_first" -v wc="$window_continued" -v tf="$terminal_first" \
    -v tc="$terminal_continued" -v cb="$continued_bytes" -v sb="$screen_bytes" -v pk="$plain_kb" -v rk="$replay_kb" \
    -v runs="$runs" 'BEGIN {
    printf "continuing a 1000-day game, %d runs each, medians (window under Xvfb 1600x1200, terminal 80 x 30)\n", runs
    printf "  headless replay (pixels drawn)        %8.1f ms\n", h / 1000
    wb = wf + 1.5 * h; tb = tf + 1.5 * h
    printf "  window:   continued %8.1f ms   budget %8.1f ms = first frame %6.1f + 1.5 x headless   %s\n",
           wc / 1000, wb / 1000, wf / 1000, wc <= wb ? "within" : "OVER"
    printf "  terminal: continued %8.1f ms   budget %8.1f ms = first screen %5.1f + 1.5 x headless   %s\n",
           tc / 1000, tb / 1000, tf / 1000, tc <= tb ? "within" : "OVER"
    printf "  terminal: %d bytes written continuing 1000 days, %d continuing 1 day (one full screen)   %s\n",
           cb, sb, cb <= sb * 1.05 ? "within" : "OVER"
    printf "peak memory: continuing 70,000 days %d kB, a plain game %d kB\n", rk, pk
    exit !(wc <= wb && tc <= tb && cb <= sb * 1.05)
}'
