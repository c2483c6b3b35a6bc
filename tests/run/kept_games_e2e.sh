#!/bin/bash
# A player's own games with the real program: a terminal game in tmux closed
# and continued in plain text, a quit game continued at its menu, the score
# and its place after a terminal game, twenty games ending at once, and a
# recording watched as the replay shows it. Every run has folders of its own.
#
#   kept_games_e2e.sh KAVRIN GAME_FOLDER
#
# Exits 77 (skipped) when tmux or libfaketime is not installed.
set -u
source "$(dirname "$0")/../e2e/wait_for.sh"
kavrin=$(realpath "$1")
game=$(realpath "$2")

command -v tmux > /dev/null || { echo "skipped: tmux is not installed (Debian package tmux)"; exit 77; }
libfaketime=$(ls /usr/lib/*/faketime/libfaketime.so.1 2> /dev/null | head -n1)
[ -n "$libfaketime" ] || { echo "skipped: no libfaketime.so.1 (Debian package faketime)"; exit 77; }

work=$(mktemp -d)
printf 'set-option -g default-terminal tmux-256color\n' > "$work/tmux.conf"
# Every game gets a tmux server on a socket of its own: a socket just
# killed is no place to start the next one.
server=0
tmux_() { tmux -S "$work/tmux.$server" -f "$work/tmux.conf" "$@"; }
cleanup() {
    tmux_ kill-server 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8
unset KAVRIN_FRONTEND KAVRIN_RECORD KAVRIN_REPLAY KAVRIN_COLORS COLORTERM DISPLAY WAYLAND_DISPLAY
export XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data HOME=$work/home
export KAVRIN_OFFER=off  # but where a step asks for the offer
games=$XDG_STATE_HOME/kavrin/games
# A sanitized build must not insist on coming first before faketime's library.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
# The clock stands still at a second whose reseed brings quiet days.
clock=(env LD_PRELOAD="$libfaketime" FAKETIME='2026-01-01 00:00:46' FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC)

began=${EPOCHREALTIME/[.,]/}
step() { printf -- '--- %5.1f s  %s\n' "$(((${EPOCHREALTIME/[.,]/} - began) / 1000))e-3" "$*"; }
fail() {
    echo "FAIL: $*" >&2
    tmux_ capture-pane -p -t kavrin >&2 2> /dev/null
    exit 1
}

# The game folder without its introduction, which would only cost time.
cp -r "$game" "$work/quick"
rm -f "$work/quick/kavint.txt"
cd "$work/quick" || exit 1


printf '#!/bin/sh\nexec %q %q %q %q %q %q "$@"\n' "${clock[@]}" "$kavrin" > "$work/game.sh"
# A display that nobody answers: a number no X server here has taken.
dead=90
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ]; do dead=$((dead + 1)); done
chmod +x "$work/game.sh"

# The game in tmux, as a player at a terminal starts it; the pane's shell
# notes how it ended and stays, so that what the game left can be read.
# `play_in_terminal [VARIABLE=VALUE...] [OPTION...]`
play_in_terminal() {
    local variables=() options=()
    for a in "$@"; do
        if [[ $a == -* ]]; then options+=("$a"); else variables+=("$a"); fi
    done
    tmux_ kill-server 2> /dev/null
    server=$((server + 1))
    rm -f "$work/status" "$work/pid"
    # Under the sanitizers, a game its closed terminal orphaned has hung at
    # its exit in the leak checker's stop-the-world (the game spinning, the
    # checker's tracer waiting on it); these runs go without that check,
    # which the in-process tests of the terminal make.
    variables+=("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
    tmux_ new-session -d -s kavrin -x 80 -y 30 \
        "sh -c 'echo \$\$ > $work/pid; exec env ${variables[*]} $work/game.sh ${options[*]}'; echo \$? > $work/status; exec cat > /dev/null" ||
        fail "tmux did not start"
    wait_for 10 "the game to start" test -s "$work/pid"
    pid=$(cat "$work/pid")
    wait_for 10 "the title" alternate
}
alternate() { [ "$(tmux_ display-message -p -t kavrin '#{alternate_on}')" = 1 ]; }
# The game ended once its terminal went: given the time a sanitized build
# needs on a loaded machine, and when it does not end, what it was doing.
game_gone() { ! kill -0 "$pid" 2> /dev/null; }
wait_for_end() {
    local i
    for i in $(seq 600); do
        game_gone && return 0
        sleep 0.05
    done
    ps -o pid,ppid,stat,wchan:24,etime,args -p "$pid" --ppid "$pid" >&2
    [ -r "/proc/$pid/stack" ] && cat "/proc/$pid/stack" >&2
    fail "waited 30 s for the game to end"
}
last_screen() { awk 'BEGIN { RS = "\f" } END { printf "%s", $0 }' "$1"; }
shows() { tmux_ capture-pane -p -t kavrin | grep -qF -- "$1"; }
keys() { tmux_ send-keys -t kavrin "$@"; }
ended() { [ -s "$work/status" ]; }
plain() { "${clock[@]}" timeout 60 "$kavrin" --frontend=plain "$@"; }
# The game in the terminal lost on its first day, through its last screens.
lose_on_day_1() {
    keys k
    wait_for 10 "the introduction's key" shows "Vítejte"
    keys k
    wait_for 10 "day 1" shows "Kolik surovin prodáš:"
    keys 0 Enter
    wait_for 5 "the food prompt" shows "Kolik koupiš jídla"
    keys 0 Enter
    wait_for 10 "the score" shows "Tvé skore je 10 ."
    keys k
    wait_for 5 "the caption" sh -c "! tmux -S '$work/tmux.$server' capture-pane -p -t kavrin | grep -q 'Tvé skore'"
    keys k
    wait_for 5 "the scores" shows "Nejlepší skóre"
    keys k
    wait_for 10 "the end" ended
}

step "the command line of the real program"
"$kavrin" --help > "$work/out" 2> "$work/err"
[ $? -eq 0 ] && head -n 1 "$work/out" | grep -qE '^(Usage|Použití): kavrin' && [ ! -s "$work/err" ] || fail "--help"
"$kavrin" --bogus > "$work/out" 2> "$work/err"
[ $? -eq 2 ] && [ ! -s "$work/out" ] && [ "$(wc -l < "$work/err")" -eq 1 ] && grep -q -- '--bogus' "$work/err" ||
    fail "--bogus: $(cat "$work/err")"
printf 'kk' | KAVRIN_FRONTEND=window "${clock[@]}" "$kavrin" --frontend=plain > "$work/out" 2> "$work/err"
grep -q 'Kolik surovin prodáš:' "$work/out" && [ ! -s "$work/err" ] || fail "--frontend did not win over KAVRIN_FRONTEND"

step "a terminal game closed after two days"
play_in_terminal
keys k
wait_for 10 "the introduction's key" shows "Vítejte"
keys k
wait_for 10 "day 1" shows "Kolik surovin prodáš:"
for day in 1 2; do
    keys 5 Enter
    wait_for 5 "the food prompt of day $day" shows "Kolik koupiš jídla"
    keys 1 0 Enter
    wait_for 5 "the menu of day $day" shows "10-Konec hry bez skore."
    keys 0 Enter
    wait_for 5 "the chart of day $day" sh -c "! tmux -S '$work/tmux.$server' capture-pane -p -t kavrin | grep -q 'Konec hry bez'"
    keys k
    wait_for 5 "day $((day + 1))" shows "Je $((day + 1)) den."
done
tmux_ kill-server  # the terminal is closed: the game gets its hangup
wait_for_end
[ "$(ls "$games")" ] || fail "no game kept"

step "continued in plain text, it stands at day 3's first prompt"
plain --continue < /dev/null > "$work/out" 2> "$work/err" || fail "--continue: status $?"
last_screen "$work/out" > "$work/day3"
grep -qx 'Je 3 den.' "$work/day3" || fail "not day 3: $(cat "$work/day3")"
tail -n 1 "$work/day3" | grep -qx 'Kolik surovin prodáš:' || fail "not at the sale prompt: $(cat "$work/day3")"
[ -s "$work/err" ] && fail "--continue said: $(cat "$work/err")"

step "a game being continued is nobody else's to continue"
play_in_terminal --continue
wait_for 10 "day 3" shows "Je 3 den."
plain --continue < /dev/null > "$work/out" 2> "$work/err"
status=$?
[ "$status" -eq 4 ] || fail "a second --continue: status $status"
[ "$(wc -l < "$work/err")" -eq 1 ] && grep -qE 'no unfinished game to continue|není rozehraná hra' "$work/err" ||
    fail "a second --continue said: $(cat "$work/err")"
tmux_ kill-server
wait_for_end
[ "$(ls "$games" | grep -c '\.rec$')" -eq 1 ] || fail "the folder of games: $(ls "$games")"
plain --continue < /dev/null > "$work/out" 2> /dev/null || fail "--continue once it was let go: status $?"

step "a new terminal game offers the unfinished one first, and goes on with it"
play_in_terminal KAVRIN_OFFER=on
wait_for 10 "the offer" shows "Rozehraná hra je uložená"
keys 1 Enter
wait_for 10 "day 3" shows "Je 3 den."
tmux_ kill-server
wait_for_end
[ "$(ls "$games" | grep -c '\.rec$')" -eq 1 ] || fail "the offer made another game: $(ls "$games")"

step "the offer names the newest game's day, and another kept game is picked from its list"
# A second unfinished game, newer, on day 1; the one above stands at day 3.
play_in_terminal
keys k
wait_for 10 "the introduction's key" shows "Vítejte"
keys k
wait_for 10 "day 1" shows "Kolik surovin prodáš:"
tmux_ kill-server
wait_for_end
[ "$(ls "$games" | grep -c '\.rec$')" -eq 2 ] || fail "the folder of games: $(ls "$games")"
play_in_terminal KAVRIN_OFFER=on
wait_for 10 "the offer" shows "Rozehraná hra je uložená: den 1, začatá 1. 1. 2026 "
shows "3  jiná uložená hra (ještě 1)" || fail "no third choice: $(tmux_ capture-pane -p -t kavrin)"
keys 3 Enter
wait_for 10 "the list" shows "1  den 3, začatá 1. 1. 2026 "
keys 1 Enter
wait_for 10 "day 3" shows "Je 3 den."
tmux_ kill-server
wait_for_end
[ "$(ls "$games" | grep -c '\.rec$')" -eq 2 ] || fail "picking made another game: $(ls "$games")"
rm "$games"/*-2.rec  # the newer one: not needed from here on

step "--continue in the terminal with nothing to continue says so on the screen, then a new game"
# The only game, held as another run holds it: the process that holds the
# lock is the one killed.
held=$(ls "$games"/*.rec)
(exec 9>> "$held" && flock 9 && exec sleep 60) > /dev/null 2>&1 &
holder=$!
wait_for 5 "the game held" sh -c "! flock -n '$held' true"
play_in_terminal --frontend=terminal --continue
wait_for 10 "the note" shows "Není rozehraná hra, v které pokračovat"
keys k
wait_for 10 "the new game's title" shows "Druvelo."
tmux_ kill-server
wait_for_end
kill "$holder"
wait "$holder" 2> /dev/null
[ "$(ls "$games" | grep -c '\.rec$')" -eq 1 ] || fail "the folder of games: $(ls "$games")"

step "a game quit at the menu continues at that menu"
play_in_terminal
keys k
wait_for 10 "the introduction's key" shows "Vítejte"
keys k
wait_for 10 "day 1" shows "Kolik surovin prodáš:"
keys 5 Enter
wait_for 5 "the food prompt" shows "Kolik koupiš jídla"
keys 1 0 Enter
wait_for 5 "the menu" shows "10-Konec hry bez skore."
keys 1 0 Enter
wait_for 10 "the quit" ended
[ "$(cat "$work/status")" = 0 ] || fail "the quit: status $(cat "$work/status")"
plain --continue < /dev/null > "$work/out" 2> "$work/err" || fail "--continue after the quit: status $?"
[ "$(tail -n 1 "$work/out")" = "10-Konec hry bez skore." ] || fail "not at the menu: $(tail -c 80 "$work/out")"
grep -c 'Je 1 den.' "$work/out" | grep -qx 1 || fail "the quit game is not the one continued"

step "a terminal game to its end tells its score and place once the terminal is back"
play_in_terminal
lose_on_day_1
wait_for 5 "the place" shows "Skóre 10: 1. místo (skončených her: 1)."
ls "$games" | grep -q '\.finished\.rec$' || fail "the game is not marked finished: $(ls "$games")"
"$kavrin" --scores > "$work/out" || fail "--scores: status $?"
grep -q '^ *1\. *10 *1 *10  1\. 1\. 2026 0:00$' "$work/out" || fail "--scores: $(cat "$work/out")"

step "a terminal game behind a display that does not answer tells its place too"
play_in_terminal DISPLAY=:$dead
lose_on_day_1
wait_for 5 "the place" shows "Skóre 10: 1. místo (skončených her: 2)."

step "twenty games ending at once leave twenty score lines"
pids=()
for n in $(seq 20); do
    printf 'kk0\n0\nkk' | plain --record="$work/parallel-$n.rec" > /dev/null 2>&1 &
    pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || fail "a parallel game ended with status $?"; done
[ "$(wc -l < "$XDG_DATA_HOME/kavrin/scores")" -eq 22 ] || fail "$(wc -l < "$XDG_DATA_HOME/kavrin/scores") score lines"
grep -cvP '^2026-01-01 00:00:46\t1\t10\t10(\t[0-9]{8,}-[0-9]{6}(-[0-9]+)?\.finished\.rec)?$' \
    "$XDG_DATA_HOME/kavrin/scores" | grep -qx 0 || fail "a score line is torn: $(cat "$XDG_DATA_HOME/kavrin/scores")"

step "watching shows what the replay shows, changes nothing, and --speed shortens it"
rec=$(ls "$games"/*.rec | head -n 1)
(cd "$games" && sha256sum ./* > "$work/before")
plain --replay="$rec" < /dev/null > "$work/replayed" 2> /dev/null
start_ms=$((${EPOCHREALTIME/[.,]/} / 1000))
plain --watch="$rec" --speed=1000 < /dev/null > "$work/watched" 2> "$work/err" || fail "--watch: status $?"
fast_ms=$((${EPOCHREALTIME/[.,]/} / 1000 - start_ms))
cmp -s "$work/replayed" "$work/watched" || fail "the watched game differs from the replay"
[ -s "$work/err" ] && fail "--watch said: $(cat "$work/err")"
(cd "$games" && sha256sum ./* > "$work/after")
cmp -s "$work/before" "$work/after" || fail "watching changed the folder of games"
# At the normal pace each key and line alone holds a second.
waits=$(grep -c '^\(key\|line\)' "$rec")
[ "$fast_ms" -lt $((waits * 1000)) ] || fail "--speed=1000 took $fast_ms ms for $waits waits"

echo "kept games: all checks passed"
