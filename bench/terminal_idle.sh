#!/bin/bash
# CPU used, wakeups and bytes written while the game waits in a terminal: at
# the title (a key wait) and at the first sale prompt (a line being typed,
# the cursor shown), each watched for SECONDS in an 80 x 30 tmux pane on a
# private server.
#
#   bench/terminal_idle.sh GAME_FOLDER [SECONDS]
#   e.g. bench/terminal_idle.sh build/game 10
set -eu
game=$(cd "$1" && pwd)
seconds=${2:-10}

command -v tmux > /dev/null || { echo "tmux is not installed (Debian package tmux)" >&2; exit 1; }
work=$(mktemp -d)
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"  # the games it starts are kept there, not with the player's
tmux_() { tmux -S "$work/tmux" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2> /dev/null; rm -rf "$work"' EXIT

# "nanoseconds-on-a-CPU times-scheduled", summed over all threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{ t += $1; n += $3 } END { printf "%d %d\n", t, n }'; }
wait_for() {  # wait_for COMMAND...: every 50 ms, for at most 10 s
    local i
    for i in $(seq 200); do "$@" 2> /dev/null && return 0; sleep 0.05; done
    echo "waited in vain for: $*" >&2
    exit 1
}
shows() { tmux_ capture-pane -p -t kavrin | grep -qF -- "$1"; }

tmux_ new-session -d -s kavrin -x 80 -y 30 \
    "cd '$game' && exec env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 KAVRIN_FRONTEND=terminal sh -c 'echo \$\$ > $work/pid; exec ./kavrin'"
wait_for test -s "$work/pid"
pid=$(cat "$work/pid")

# watch WHAT: measures the game as it waits now
watch() {
    local p0 n0 p1 n1 t0 t1 bytes
    sleep 1  # let the screen settle
    : > "$work/out"
    tmux_ pipe-pane -t kavrin -o "cat >> '$work/out'"
    t0=$(date +%s%N)
    read -r p0 n0 <<< "$(cpu_ns "$pid")"
    sleep "$seconds"
    read -r p1 n1 <<< "$(cpu_ns "$pid")"
    t1=$(date +%s%N)
    tmux_ pipe-pane -t kavrin
    bytes=$(wc -c < "$work/out")
    awk -v w="$1" -v p=$((p1 - p0)) -v n=$((n1 - n0)) -v t=$((t1 - t0)) -v b="$bytes" \
        'BEGIN { printf "%-14s %10.3f ms %9.4f %% %7d %7d\n", w, p / 1e6, 100 * p / t, n, b }'
}

echo "the game waiting in an 80 x 30 tmux pane, over $seconds s each"
printf '%-14s %13s %11s %7s %7s\n' "" "CPU" "of a core" "wakeups" "bytes"
wait_for shows "Druvelo"  # the title, its words in the terminal
watch "at the title"
tmux_ send-keys -t kavrin k
wait_for shows "Vítejte"
tmux_ send-keys -t kavrin k
wait_for shows "Kolik surovin"
watch "at a prompt"
