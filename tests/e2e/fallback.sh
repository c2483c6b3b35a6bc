#!/bin/bash
# Where no window can open, the game falls through to the next front end
# that can run: the terminal on a real one (here tmux), else plain text,
# when the window was only chosen because a display seemed to be there; and
# to plain text just for the failure report when the window was asked for
# by name. A front end that this build does not have is not known.
#
#   fallback.sh KAVRIN GAME_FOLDER [terminal]
#
# With "terminal" (the build has the terminal front end) the rows in tmux
# run too; without tmux installed they are skipped, with a note.
set -u
kavrin=$1
game=$2
terminal=${3:-}
work=$(mktemp -d)
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"  # kept games and scores: the test's own
# Each tmux row gets a server of its own: one that is shutting down could
# still answer on a socket used again.
server=0
tmux_() { tmux -S "$work/tmux.$server" -f /dev/null "$@"; }
cleanup() {
    local socket
    for socket in "$work"/tmux.*; do [ -S "$socket" ] && tmux -S "$socket" kill-server 2> /dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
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

# The browser's front end is no part of this program: unknown, and not
# offered among the known ones.
run '' KAVRIN_FRONTEND=web
[ "$status" -eq 2 ] || fail "KAVRIN_FRONTEND=web: status $status, expected 2"
grep -qE '(unknown front end "web".*; known|neznámé rozhraní „web“.*; známá): window, ' "$work/err" || fail "KAVRIN_FRONTEND=web: $(cat "$work/err")"
grep -q 'known:.* web' "$work/err" && fail "web is listed as known: $(cat "$work/err")"

# A display left over that cannot be reached, in a real terminal: the game
# fills the terminal (its alternate screen, which plain text never uses).
if [ "$terminal" = terminal ] && ! command -v tmux > /dev/null; then
    echo "note: tmux is not installed (Debian package tmux): the terminal rows were skipped"
elif [ "$terminal" = terminal ]; then
    for display in "DISPLAY=:$n" "WAYLAND_DISPLAY=wayland-$n"; do
        rm -f "$work/err"
        server=$((server + 1))
        tmux_ new-session -d -s kavrin -x 80 -y 30 \
            "cd '$game' && exec env $display TERM=xterm-256color LC_ALL=C.UTF-8 '$kavrin' 2> '$work/err'"
        filled=
        for _ in $(seq 200); do  # every 50 ms, for at most 10 s
            if [ "$(tmux_ display-message -p -t kavrin '#{alternate_on}' 2> /dev/null)" = 1 ] &&
                tmux_ capture-pane -p -t kavrin 2> /dev/null | grep -q '[^ ]'; then
                filled=yes
                break
            fi
            sleep 0.05
        done
        [ "$filled" = yes ] || fail "$display in tmux: the terminal front end did not start: $(tmux_ capture-pane -p -t kavrin 2>&1 | grep -v '^ *$' | head -5)"
        quiet "$display in tmux"
        tmux_ kill-server 2> /dev/null
    done
fi
echo "fallbacks passed"
