#!/bin/bash
# Where no window can open, the game falls back to plain text: fully when the
# window was only chosen because a display seemed to be there, and just for
# the failure report when the window was asked for by name.
#
#   fallback.sh KAVRIN GAME_FOLDER
set -u
kavrin=$1
game=$2
work=$(mktemp -d)
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"  # kept games and scores: the test's own
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The game folder without its introduction, which would only cost time.
cp -r "$game" "$work/game"
rm -f "$work/game/kavint.txt"
game=$work/game

# A display name that no server answers, and no session around it: nothing
# of SDL's probing may show on standard error.
n=4242
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
export DISPLAY=:$n
unset WAYLAND_DISPLAY SDL_VIDEODRIVER KAVRIN_FRONTEND XDG_RUNTIME_DIR
quiet() { [ -s "$work/err" ] && fail "$1: standard error: $(head -c 300 "$work/err")"; return 0; }

run() {  # run INPUT ENV... : the game's output in $work/out, status in $status
    printf '%b' "$1" > "$work/in"
    shift
    (cd "$game" && env "$@" timeout 20 "$kavrin" < "$work/in" > "$work/out" 2> "$work/err")
    # shellcheck disable=SC2034  # read by the caller
    status=$?
}

# Asked for by name: the failed graphics start-up, reported on standard
# output, a key read from standard input, status 1.
printf 'Graphics error: Graphics hardware not detected\nPress any key to halt:' > "$work/expected"
for display in "DISPLAY=:$n" "WAYLAND_DISPLAY=wayland-$n" "WAYLAND_DISPLAY=$work/wayland-$n" "-u DISPLAY"; do
    # shellcheck disable=SC2086  # the display setting is two words or one
    run 'x' $display KAVRIN_FRONTEND=window
    [ "$status" -eq 1 ] || fail "KAVRIN_FRONTEND=window, $display: status $status, expected 1"
    cmp -s "$work/out" "$work/expected" || fail "KAVRIN_FRONTEND=window, $display: report $(cat "$work/out")"
    quiet "KAVRIN_FRONTEND=window, $display"
done

# Chosen automatically: the whole game in plain text, here lost on day 1
# (the score depends on the day's event).
lose='kk0 0 0\nkk'
for display in ":$n" ""; do
    run "$lose" DISPLAY="$display"
    [ "$status" -eq 0 ] || fail "DISPLAY='$display': status $status, expected 0"
    grep -q 'Tvé skore je -\?[0-9]* \.' "$work/out" || fail "DISPLAY='$display': the game did not play in plain text"
    quiet "DISPLAY='$display'"
done
run "$lose" -u DISPLAY
[ "$status" -eq 0 ] && grep -q 'Tvé skore je -\?[0-9]* \.' "$work/out" || fail "no DISPLAY: the game did not play in plain text"
echo "fallbacks passed"
