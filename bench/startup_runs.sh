# Start-up runs of the game beside its floor, and their medians; source this
# file from a start-up benchmark.
#
#   runs_in_turn RUNS GAME FLOOR   one warm-up each (both then find their
#                                  libraries in the page cache), then RUNS of
#                                  each, taking turns; each run calls
#                                  measure NAME PROGRAM, which the benchmark
#                                  defines, with NAME warmup, kavrin or floor
#   note_run NAME START STAMP RSS  appends "microseconds kilobytes" to
#                                  $work/NAME: from START (nanoseconds) to the
#                                  moment the program's line in STAMP says
#                                  the first frame was shown, and the peak
#                                  resident set GNU time wrote to RSS
#   median                         the median of the numbers on standard input
#   report TITLE COLUMN            the medians of kavrin and floor side by
#                                  side, and their ratio
#
# The game says when its first frame was shown when
# KAVRIN_EXIT_AFTER_FIRST_FRAME=1, and ends there; so does each floor. The
# runs are kept in the benchmark's $work folder.
# shellcheck shell=bash disable=SC2154  # work is the benchmark's

runs_in_turn() {
    local count=$1 game_program=$2 floor_program=$3
    measure warmup "$game_program"
    measure warmup "$floor_program"
    for _ in $(seq "$count"); do
        measure kavrin "$game_program"
        measure floor "$floor_program"
    done
}

note_run() {
    local name=$1 start=$2 stamp=$3 rss=$4 shown
    shown=$(sed -n 's/^first frame presented at \([0-9]*\) ns$/\1/p' "$stamp")
    [ -n "$shown" ] || { echo "$name showed no first frame:" >&2; cat "$stamp" >&2; exit 1; }
    echo "$(((shown - start) / 1000)) $(tail -n1 "$rss")" >> "$work/$name"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

report() {
    local title=$1 column=$2
    echo "$title"
    awk -v column="$column" \
        -v km="$(cut -d' ' -f1 "$work/kavrin" | median)" -v kk="$(cut -d' ' -f2 "$work/kavrin" | median)" \
        -v fm="$(cut -d' ' -f1 "$work/floor" | median)" -v fk="$(cut -d' ' -f2 "$work/floor" | median)" 'BEGIN {
        w = length(column) + 1
        printf "%-8s %" w "s %12s\n", "", column, "peak RSS"
        printf "%-8s %" (w - 3) ".1f ms %9d kB\n", "kavrin", km / 1000, kk
        printf "%-8s %" (w - 3) ".1f ms %9d kB\n", "floor", fm / 1000, fk
        printf "%-8s %" (w - 1) ".2fx %11.2fx\n", "ratio", km / fm, kk / fk
    }'
}
