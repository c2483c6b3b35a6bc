#!/bin/bash
# The day's mine in a real window, in Czech and in English: played to its
# end, its last screen puts the line to share, with the game's link, on the
# clipboard, where another program pastes it from while the window is open;
# the link checks as that day's mine, and the same line is printed when the
# window has gone.
#
#   daily_window_e2e.sh KAVRIN GAME_FOLDER CLIPBOARD_READ
#
# Exits 77 (skipped) when Xvfb, xdotool or libfaketime are not installed.
set -u
kavrin=$(realpath "$1")
game=$(realpath "$2")
clipboard_read=$(realpath "$3")
here=$(cd "$(dirname "$0")/.." && pwd)

# shellcheck source=../e2e/xvfb.sh
. "$here/e2e/xvfb.sh"
need_tools Xvfb xdotool
libfaketime=$(ls /usr/lib/*/faketime/libfaketime.so.1 2> /dev/null | head -n1)
[ -n "$libfaketime" ] || { echo "skipped: no libfaketime.so.1 (Debian package faketime)"; exit 77; }
e2e_setup daily_window_e2e
# Never reset between the two games: a client that connects while the server
# resets is hung up on.
start_xvfb "$work" 1024x768x24 -noreset || fail "no X server"
export LC_ALL=C.UTF-8
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" # libfaketime comes first
unset KAVRIN_FRONTEND KAVRIN_RECORD KAVRIN_REPLAY
cp -r "$game" "$work/quick"
rm -f "$work/quick/kavint.txt" "$work/quick/kavint.en.txt" # the introduction would only cost time
games=$XDG_STATE_HOME/kavrin/games

# How many keys and lines the kept game has recorded: each is written as the
# game takes it, so the next one is sent once the game has the last.
answers() { cat "$games"/*.rec 2> /dev/null | grep -cE '^(key|line)( |$)' || true; }
answered() { [ "$(answers)" -ge "$1" ]; }
window() { win=$(xdotool search --onlyvisible --name '^Kavrin' 2> /dev/null | head -n1) && [ -n "$win" ]; }
# `send N XDOTOOL-ARGS...`: a key or text to the window, then waits until the
# game has taken its Nth answer.
send() {
    local n=$1
    shift
    xdotool "$1" --window "$win" "${@:2}"
    wait_until 10 answered "$n" || fail "the game did not take answer $n: $(cat "$games"/*.rec)"
}
clipped() { "$clipboard_read" > "$work/clipped" 2> /dev/null && grep -q '^Kavrin, ' "$work/clipped"; }

for lang in cs en; do
    rm -rf "$XDG_STATE_HOME" "$XDG_DATA_HOME"
    (cd "$work/quick" && exec env LD_PRELOAD="$libfaketime" FAKETIME="@2027-01-02 13:00:00" \
        FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC "$kavrin" --daily --frontend=window --lang=$lang) \
        > "$work/out" 2> "$work/err" &
    game_pid=$!
    wait_until 10 window || fail "$lang: no window"
    # Lost on day 1: nothing sold, nothing fed.
    send 1 key k
    send 2 key k
    xdotool type --window "$win" 0
    send 3 key Return
    xdotool type --window "$win" 0
    send 4 key Return
    send 5 key k
    send 6 key k
    # The run's last screen: 1 puts the line on the clipboard.
    xdotool type --window "$win" 1
    xdotool key --window "$win" Return
    wait_until 10 clipped || fail "$lang: nothing on the clipboard: $(cat "$work/clipped")"
    kill -0 "$game_pid" 2> /dev/null || fail "$lang: the window went before its line was pasted"
    case $lang in
        cs) start="Kavrin, důl dne 2027-01-02: dnů 1, skóre 10 https://" ;;
        en) start="Kavrin, the day's mine of 2027-01-02: days 1, score 10 https://" ;;
    esac
    line=$(cat "$work/clipped")
    [[ $line == "$start"*"#hra1="* ]] || fail "$lang: the clipboard holds: $line"
    xdotool key --window "$win" k 2> /dev/null # the window may go between the key's press and its release
    # ...and then the server still holds the key down, and the next game's
    # first k would come as a repeat of it.
    xdotool keyup k
    wait "$game_pid" || fail "$lang: the game ended with $?"
    game_pid=
    [ "$(tail -n 1 "$work/out")" = "$line" ] || fail "$lang: printed $(cat "$work/out"), not the line copied"
    (cd "$work/quick" && timeout 20 "$kavrin" --verify="${line##* }" --lang=en < /dev/null) > "$work/verified" 2>&1 ||
        fail "$lang: the link does not verify: $(cat "$work/verified")"
    grep -q "It is the day's mine of 2027-01-02" "$work/verified" || fail "$lang: $(cat "$work/verified")"
done
echo passed
