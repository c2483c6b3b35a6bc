#!/bin/sh
# The language chosen at the real program: KAVRIN_LANG=en plays the game in
# English through a pipe, a recording made so replays in English without
# the variable, and an unknown language is refused with the known ones.
set -u
. "$(dirname "$0")/program_test.sh"

command -v faketime > /dev/null || { echo "faketime is needed (Debian package faketime)"; exit 1; }
# A frozen calendar clock whose reseed brings a quiet first day, as in the
# Czech pipe test, so that the game goes the same way every time.
clock() {
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 \
        faketime -f '2026-01-01 00:00:46' "$@"
}
# The game folder with a one-line English introduction, so as not to sit
# through the real one.
mkdir "$work/game"
cp "$game"/*.BGI "$game"/*.TXT "$work/game/"
printf 'Quickly.' > "$work/game/kavint.en.txt"
run() {  # run INPUT [VARIABLE=VALUE...]: a plain game in the folder; sets status
    input=$1
    shift
    printf "$input" > "$work/in"
    (
        cd "$work/game" || exit 1
        for setting in KAVRIN_FRONTEND=plain "$@"; do export "$setting"; done
        clock timeout 60 "$kavrin" < "$work/in" > "$work/out" 2> "$work/err"
    )
    status=$?
}

# A game lost on the first day, in English from the title to the caption.
run 'kk0\n0\nkk' KAVRIN_LANG=en
[ "$status" -eq 0 ] || fail "English game: status $status"
grep -q 'Quickly\.' "$work/out" || fail "English game: its own introduction"
grep -q '^In stock: 10 t of ore and 0 pcs of food\.$' "$work/out" || fail "English game: the report"
printf '\n\n\n\n                  Days you lasted in your post: 1.\n\n\n\n                In the whole game you mined 10 t of ore.\n\n\n                           Your score is 10. \fGame over!\n' > "$work/tail"
tail -c "$(wc -c < "$work/tail")" "$work/out" | cmp -s - "$work/tail" || fail "English game: summary and caption"
other=$(LC_ALL=C tr -d '\n\f\040-\176' < "$work/out")
[ -z "$other" ] || fail "English game: characters other than ASCII: $other"
[ -s "$work/err" ] && fail "English game: wrote to standard error: $(cat "$work/err")"

# Recorded in English, replayed without the variable: in English again, and
# the player is told why.
run 'kk10\n10\n' KAVRIN_LANG=en "KAVRIN_RECORD=$work/game.rec"
[ "$(sed -n 2p "$work/game.rec")" = "language en" ] || fail "recording: no language line"
run '' "KAVRIN_REPLAY=$work/game.rec"
grep -q '^How much food will you buy' "$work/out" || fail "replay: not in English"
grep -q 'recorded in the language "en"' "$work/err" || fail "replay: no word of the language"

# An unknown language: status 2, a line that lists the languages, no game.
run '' KAVRIN_LANG=klingon
[ "$status" -eq 2 ] || fail "unknown language: status $status"
grep -q 'unknown language "klingon" (KAVRIN_LANG); the languages are cs, en' "$work/err" ||
    fail "unknown language: message $(cat "$work/err")"
[ -s "$work/out" ] && fail "unknown language: the game started"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "languages at the program: all checks passed"
