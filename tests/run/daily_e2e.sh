#!/bin/bash
# The day's mine with the real program: two games of one date at different
# hours alike, the line to share at the end, and --verify's statuses for a
# game as it was played, tampered with, quit, foreign, a pipe and a link.
#
#   daily_e2e.sh KAVRIN GAME_FOLDER
#
# Exits 77 (skipped) when libfaketime is not installed.
set -u
kavrin=$(realpath "$1")
game=$(realpath "$2")

libfaketime=$(ls /usr/lib/*/faketime/libfaketime.so.1 2> /dev/null | head -n1)
[ -n "$libfaketime" ] || { echo "skipped: no libfaketime.so.1 (Debian package faketime)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
export LC_ALL=C.UTF-8
unset KAVRIN_FRONTEND KAVRIN_RECORD KAVRIN_REPLAY KAVRIN_LANG DISPLAY WAYLAND_DISPLAY
export XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data HOME=$work/home
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
games=$XDG_STATE_HOME/kavrin/games
cp -r "$game" "$work/quick"
rm -f "$work/quick/kavint.txt"  # the introduction would only cost time
cd "$work/quick" || exit 1

# `at ZONE 'YYYY-MM-DD HH:MM:SS' OPTION...`: the program with its clock
# standing at that time of that zone, which is also the zone it runs in.
at() {
    local zone=$1 when=$2
    shift 2
    env LD_PRELOAD="$libfaketime" FAKETIME="@$when" FAKETIME_DONT_FAKE_MONOTONIC=1 TZ="$zone" "$kavrin" "$@"
}
# On 2027-01-02 the first day brings no event: nothing sold, nothing fed,
# and the game is over on day 1.
lost='kk0\n0\nkk'
days='kk5\n20\n0\nk5\n20\n0\nk5\n20\n0\nk'

# One UTC date at two hours, in two zones whose dates differ then: one game.
printf "$days" | at Europe/Prague '2027-01-02 01:30:00' --daily --frontend=plain > "$work/early" || fail "early: $?"
printf "$days" | at America/New_York '2027-01-02 18:59:59' --daily --frontend=plain > "$work/late" || fail "late: $?"
cmp -s "$work/early" "$work/late" || fail "two games of 2027-01-02 differ"
printf "$days" | at UTC '2027-01-03 00:00:00' --daily --frontend=plain > "$work/next" || fail "next game: $?"
cmp -s "$work/early" "$work/next" && fail "the games of 2027-01-02 and 2027-01-03 are alike"

# A game to its end: the line to share is the last of its output.
printf "$lost" | at UTC '2027-01-02 13:00:00' --daily --frontend=plain --lang=en > "$work/out" || fail "the lost game: $?"
share=$(tail -n 1 "$work/out")
[[ $share == "Kavrin, the day's mine of 2027-01-02: days 1, score 10 https://"*"#hra1="* ]] || fail "share line: $share"
link=${share##* }
file=$(grep -l '^end 0$' "$games"/*.finished.rec | xargs ls -t | head -n 1)
[ -n "$file" ] || fail "no finished game kept: $(ls "$games")"

# `verifies STATUS TEXT WHAT`: --verify of WHAT ends with STATUS and prints TEXT.
verifies() {
    local out status
    out=$(timeout 20 "$kavrin" --verify="$3" --lang=en 2> "$work/err" < /dev/null)
    status=$?
    [ "$status" = "$1" ] || fail "--verify=${3:0:60}: status $status, not $1: $out $(cat "$work/err")"
    grep -qF -- "$2" <<< "$out$(cat "$work/err")" || fail "--verify=${3:0:60} says: $out $(cat "$work/err")"
}
verifies 0 "every clock reading follows the rule" "$file"
verifies 0 "score 10." "$link"
sed 's/^clock 1798868821$/clock 1798868822/' "$file" > "$work/tampered.rec"
verifies 8 "It is not the day's mine of 2027-01-02: on day 1" "$work/tampered.rec"
printf 'kk5\n10\n10\n' | at UTC '2027-01-02 13:00:00' --daily --frontend=plain --record="$work/quit.rec" > /dev/null
verifies 7 "does not reach its end" "$work/quit.rec"
echo 'my notes' > "$work/notes.txt"
verifies 5 "cannot verify $work/notes.txt" "$work/notes.txt"
mkfifo "$work/pipe"
verifies 5 "cannot verify $work/pipe" "$work/pipe"
verifies 5 "cannot verify the link" "https://kavrin.example/#hra1=AAAA"
verifies 5 "cannot verify" "$work/missing.rec"

"$kavrin" --daily --replay="$file" < /dev/null 2> "$work/err"
[ $? = 2 ] && [ "$(wc -l < "$work/err")" = 1 ] || fail "--daily --replay: $(cat "$work/err")"

# The day's mine among the scores, apart.
"$kavrin" --scores --lang=en > "$work/scores" || fail "--scores: $?"
grep -qF "The day's mine: the best scores" "$work/scores" || fail "--scores: $(cat "$work/scores")"
grep -qE '^ +1\. +10 +1 +10  2027-01-02$' "$work/scores" || fail "--scores: $(cat "$work/scores")"
echo "ok"
