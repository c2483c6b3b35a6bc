#!/bin/bash
# CPU used while the window waits for a key: the game at its title, beside
# the floor (a bare SDL2 program waiting in SDL_WaitEvent), each watched for
# SECONDS in a private X server (Xvfb). Counts every thread of the program,
# and the X server's own time too, which a program that kept redrawing
# would drive up.
#
#   bench/window_idle.sh GAME_FOLDER SDL_FLOOR [SECONDS]
#   e.g. bench/window_idle.sh build/game build/bench/sdl_floor 10
set -eu
game=$(cd "$1" && pwd)
floor=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
seconds=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)

command -v Xvfb > /dev/null || { echo "Xvfb is not installed (Debian package xvfb)" >&2; exit 1; }
command -v xdotool > /dev/null || { echo "xdotool is not installed (Debian package xdotool)" >&2; exit 1; }
# shellcheck source=../tests/e2e/xvfb.sh
. "$here/../tests/e2e/xvfb.sh"
work=$(mktemp -d)
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"  # the games it starts are kept there, not with the player's
pid=
trap '[ -n "$pid" ] && kill "$pid" 2> /dev/null; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb "$work" 1600x1200x24

# "nanoseconds-on-a-CPU times-scheduled", summed over all threads of a
# process: a program that polls shows up in the second even when it is quick.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{ t += $1; n += $3 } END { printf "%d %d\n", t, n }'; }

# watch NAME COMMAND...: runs COMMAND until its window is up and settled,
# then measures it (and the X server) for $seconds.
watch() {
    local name=$1
    shift
    (cd "$game" && export KAVRIN_FRONTEND=window && exec "$@") > /dev/null 2> "$work/$name.err" &
    pid=$!
    wait_until 10 xdotool search --all --pid "$pid" --name '^Kavrin( - |$)' > /dev/null ||
        { echo "$name opened no window" >&2; exit 1; }
    sleep 1  # let start-up (the first frame, the first exposes) settle
    local p0 p0n x0 x0n p1 p1n x1 x1n t0 t1
    t0=$(date +%s%N)
    read -r p0 p0n <<< "$(cpu_ns "$pid")"
    read -r x0 x0n <<< "$(cpu_ns "$xvfb_pid")"
    sleep "$seconds"
    read -r p1 p1n <<< "$(cpu_ns "$pid")"
    read -r x1 x1n <<< "$(cpu_ns "$xvfb_pid")"
    t1=$(date +%s%N)
    kill "$pid"
    wait "$pid" 2> /dev/null || true
    pid=
    awk -v n="$name" -v p=$((p1 - p0)) -v pn=$((p1n - p0n)) -v x=$((x1 - x0)) -v xn=$((x1n - x0n)) -v t=$((t1 - t0)) \
        'BEGIN { printf "%-8s %10.3f ms %9.4f %% %7d %12.3f ms %9.4f %% %7d\n", n, p / 1e6, 100 * p / t, pn, x / 1e6, 100 * x / t, xn }'
}

echo "CPU while waiting for a key, over $seconds s, under Xvfb 1600x1200"
printf '%-8s %13s %11s %7s %15s %11s %7s\n' "" "program" "of a core" "wakeups" "X server" "of a core" "wakeups"
watch kavrin "$game/kavrin"
watch floor "$floor" --wait
