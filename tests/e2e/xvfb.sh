# A private X server for window tests and benchmarks; source this file.
#
#   start_xvfb WORKDIR [WIDTHxHEIGHTxDEPTH [OPTION...]]
#                                             starts Xvfb on a free display,
#                                             with those options besides,
#                                             exports DISPLAY, sets xvfb_pid
#   stop_xvfb                                 ends it (also on EXIT if you trap it)
#   wait_until SECONDS COMMAND...             runs COMMAND every 50 ms until it
#                                             succeeds; fails after SECONDS
#   need_tools TOOL...                        exits 77 (skipped) unless all are installed
#   e2e_setup NAME                            makes $work, removes it on EXIT with the
#                                             game ($game_pid), a window watcher
#                                             ($watch_pid) and the X server, and
#                                             defines fail MESSAGE, which keeps the
#                                             screenshots in ./NAME_failure/

xvfb_pid=

start_xvfb() {
    local work=$1 screen=${2:-1600x1200x24}
    shift $(($# < 2 ? $# : 2))
    # Xvfb picks the display number itself and writes it to fd 3 once it
    # accepts connections, so parallel runs never race for a number.
    # The file of a server started before in the same folder goes first: the
    # new one's shell may empty it only after it has been read.
    rm -f "$work/xvfb.display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$work/xvfb.display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    local i shown
    for i in $(seq 200); do
        # The number and its line end, written whole (the dot keeps the line end).
        shown=$(cat "$work/xvfb.display" 2> /dev/null && echo .)
        if [[ $shown =~ ^([0-9]+)$'\n'\.$ ]]; then
            DISPLAY=:${BASH_REMATCH[1]}
            export DISPLAY
            unset WAYLAND_DISPLAY
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    return 1
}

stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    fi
}

wait_until() {
    local seconds=$1
    shift
    local i
    for i in $(seq $((seconds * 20))); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

need_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" > /dev/null; then
            echo "skipped: $tool is not installed (Debian packages xvfb, xdotool, imagemagick)"
            exit 77
        fi
    done
}

e2e_setup() {
    e2e_name=$1
    work=$(mktemp -d)
    export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"  # kept games and scores: the test's own
    export KAVRIN_OFFER=off  # every game begins at its title
    game_pid=
    trap e2e_cleanup EXIT
}

e2e_cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null
    [ -n "${watch_pid:-}" ] && kill "$watch_pid" 2> /dev/null
    stop_xvfb
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*" >&2
    mkdir -p "${e2e_name}_failure"
    cp "$work"/*.png "${e2e_name}_failure/" 2> /dev/null
    [ -s "$work/err" ] && { echo "--- the game's standard error:" >&2; cat "$work/err" >&2; }
    exit 1
}
