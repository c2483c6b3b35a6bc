# Sourced by the tests that run the real program: `kavrin` (the program given
# as the first argument), `game` (its folder), `work` (a folder of the
# test's own, removed at the end, with the game in `pid`, if any, stopped),
# and `fail`, which counts what went wrong in `failures`.
kavrin=$(realpath "$1")
game=$(dirname "$kavrin")
work=$(mktemp -d)
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"  # kept games and scores: the test's own
pid=
trap '[ -n "$pid" ] && kill "$pid" 2> /dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
