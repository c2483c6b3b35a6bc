#!/bin/bash
# The reader front end end to end: the real program in its game folder.
# Through a pipe, a short whole game (the introduction, three days with an
# event, the chart's line and its history, the game over) read as a screen
# reader gets it, compared byte for byte with the golden transcript of each
# language; then in a real terminal (tmux on a private socket), keys and
# typed lines as a player gives them, each step waiting for what the pane
# shows.
#
#   reader/e2e.sh KAVRIN     (the program in its ready game folder)
#
# Exits 77 (skipped) without libfaketime; the terminal part is skipped
# without tmux.
set -u
source "$(dirname "$0")/../e2e/wait_for.sh"
kavrin=$(realpath "$1")
game=$(dirname "$kavrin")
here=$(cd "$(dirname "$0")" && pwd)
tests=$(dirname "$here")
work=$(mktemp -d)
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"  # kept games and scores: the test's own
fail() {
    echo "FAIL: $*"
    if [ -S "$work/tmux.$server" ]; then
        echo "--- the pane:"
        tmux_ capture-pane -p -t reader -S -200 2> /dev/null
    fi
    exit 1
}
server=0
tmux_() { tmux -S "$work/tmux.$server" "$@"; }
cleanup() {
    end_servers_and_clocks "$tests/with_clock.sh"
    rm -rf "$work"
}
trap cleanup EXIT
unset KAVRIN_FRONTEND DISPLAY WAYLAND_DISPLAY
export LC_ALL=C.UTF-8

# The clock stands still at a second whose reseed brings one new miner
# every day, so that the game goes the same way every time.
clock() {
    TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 "$tests/with_clock.sh" '2026-01-01 00:00:08' "$@"
}
clock true || { echo "skipped: no libfaketime"; exit 77; }

# Day 1 and 2: ten tons sold, ten pieces of food, no investment; at day 2's
# chart H, twice (the history, then from its last days again), then a key;
# day 3: nothing sold, no food, and the miners leave.
input='kk10\n10\n0\nk10\n10\n0\nhhk0\n0\nkk'
for language in cs en; do
    printf "$input" | (cd "$game" && clock timeout 60 "$kavrin" --frontend=reader --lang=$language \
        > "$work/out.$language" 2> "$work/err")
    status=$?
    [ "$status" -eq 0 ] || fail "$language: status $status"
    [ -s "$work/err" ] && fail "$language: wrote to standard error: $(cat "$work/err")"
    if ! cmp -s "$here/golden.$language.txt" "$work/out.$language"; then
        diff -u "$here/golden.$language.txt" "$work/out.$language" | head -40
        fail "$language: not the golden transcript (if the change is meant: cp the output to tests/reader/golden.$language.txt)"
    fi
    # What a screen reader must never be given, whatever the golden says.
    grep -qP '[\x{2500}-\x{259F}]' "$work/out.$language" && fail "$language: box drawing is told"
    grep -q '__\|--' "$work/out.$language" && fail "$language: a run of punctuation is told"
done
# The game is kept, as any game that is not plain text is, with its score.
ls "$XDG_STATE_HOME"/kavrin/games/* > /dev/null 2>&1 || fail "the game is not kept"
[ -s "$XDG_DATA_HOME/kavrin/scores" ] || [ -s "$XDG_STATE_HOME/kavrin/scores" ] || fail "the score is not kept"

# A real terminal: single keys without Enter, numbers echoed by the
# terminal, H at the chart, and the quit choice.
if command -v tmux > /dev/null; then
    shown() { tmux_ capture-pane -p -t reader -S -200 | grep -qF -- "$1"; }
    server=1
    tmux_ new-session -d -s reader -x 100 -y 50 \
        "cd '$game' && WITH_CLOCK_PIDS='$work/clock.pids' TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 '$tests/with_clock.sh' '2026-01-01 00:00:08' \
         '$kavrin' --frontend=reader --lang=en 2> '$work/tmux-err'; echo \"status \$?\"; sleep 60"
    wait_for 20 "the title" shown 'Kavrin Druvelo.'
    tmux_ send-keys -t reader k
    wait_for 30 "the introduction at its key wait" shown 'The mine is yours, boss. Press a key.'
    tmux_ send-keys -t reader k
    wait_for 20 "the first prompt" shown 'How many tons of ore will you sell:'
    tmux_ send-keys -t reader 10 Enter
    wait_for 20 "the food prompt" shown 'How much food will you buy?'
    tmux_ send-keys -t reader 10 Enter
    wait_for 20 "the menu" shown '10-Quit the game without a score.'
    tmux_ send-keys -t reader 0 Enter
    wait_for 20 "the chart's line" shown 'Chart, day 1: food 86 $, ore 100 $, miners 10. Key H: history.'
    tmux_ send-keys -t reader h
    wait_for 20 "the history" shown 'Day  Food $  Ore $  Miners'
    tmux_ send-keys -t reader k
    wait_for 20 "day 2" shown 'Day 2.'
    # Two numbers on one line: the food prompt takes the second unasked,
    # and the miners leave on the same row, which runs on into the next.
    tmux_ send-keys -t reader '0 0' Enter
    wait_for 20 "the score" shown 'Your score is'
    shown '(Don'"'"'t forget: 1 food a miner):11 of your miners walked out.' || fail "terminal: a row that runs on is not told as one"
    tmux_ send-keys -t reader k
    wait_for 20 "the caption" shown 'Game over!'
    tmux_ send-keys -t reader k
    wait_for 20 "the end of the game" shown 'status 0'
    tmux_ capture-pane -p -t reader -S -200 > "$work/pane"
    grep -q 'Ráno\|Morning' "$work/pane" && fail "terminal: the ticker's frames are told"
    [ "$(grep -c 'How many tons of ore will you sell:' "$work/pane")" -eq 2 ] || fail "terminal: a prompt told twice, or not at all"
    [ -s "$work/tmux-err" ] && fail "terminal: wrote to standard error: $(cat "$work/tmux-err")"
else
    echo "terminal part skipped: tmux is not installed (Debian package tmux)"
fi

echo "reader: the golden transcripts and a game in a terminal"
