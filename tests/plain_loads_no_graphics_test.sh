#!/bin/sh
# A game in plain text loads no graphics library: while it waits at the
# title, its process maps nothing of SDL; chosen automatically without a
# display, it is the plain game too.
set -u
. "$(dirname "$0")/program_test.sh"

check() {  # check NAME FRONTEND: starts the game, looks at its maps at the title
    mkfifo "$work/in"
    (cd "$game" && exec env -u DISPLAY -u WAYLAND_DISPLAY KAVRIN_FRONTEND="$2" "$kavrin" < "$work/in" > "$work/out") &
    pid=$!
    exec 3> "$work/in"  # held open: the game waits at its first key
    tries=0
    until grep -q Kavrin "$work/out" 2> /dev/null; do
        tries=$((tries + 1))
        [ "$tries" -le 600 ] || { fail "$1: the title never came"; break; }
        sleep 0.05
    done
    grep -qi 'sdl' "/proc/$pid/maps" && fail "$1: SDL is loaded"
    exec 3>&-  # the end of input ends the game
    wait "$pid"
    status=$?
    pid=
    [ "$status" -eq 0 ] || fail "$1: status $status"
    rm -f "$work/in" "$work/out"
}

check "named" plain
check "chosen without a display" ""

[ "$failures" -eq 0 ] && echo "plain games load no graphics library"
exit "$failures"
