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
