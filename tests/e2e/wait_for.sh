# Waiting for what the screen shows, in the tests that drive the game in
# tmux; source this file after defining fail MESSAGE.
#
#   wait_for SECONDS WHAT COMMAND...   runs COMMAND every 50 ms until it
#                                      succeeds; fails naming WHAT after SECONDS
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local i
    for i in $(seq $((seconds * 20))); do
        "$@" 2> /dev/null && return 0
        sleep 0.05
    done
    fail "waited $seconds s for $what"
}

#   end_servers_and_clocks WITH_CLOCK   on the way out: every tmux server of
#                                      $work/tmux.* killed, and the faked
#                                      clock's files of $work/clock.pids gone
#                                      once the games behind them have ended
end_servers_and_clocks() {
    local s p i
    for s in "$work"/tmux.*; do [ -S "$s" ] && tmux -S "$s" kill-server 2> /dev/null; done
    # A game still running ends on the hang-up; its clock's files go after it.
    if [ -s "$work/clock.pids" ]; then
        while read -r p; do
            for i in $(seq 100); do kill -0 "$p" 2> /dev/null || break; sleep 0.05; done
        done < "$work/clock.pids"
        "$1" --forget "$work/clock.pids"
    fi
}
