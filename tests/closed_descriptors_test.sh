#!/bin/sh
# Started with standard input, output or error closed, the program opens
# /dev/null in their place at once, so that nothing it opens later (a game
# file, the display connection) lands on descriptor 0, 1 or 2.
set -u
. "$(dirname "$0")/program_test.sh"

# While the game waits at its title for a key that the FIFO holds back, the
# closed descriptor must point to /dev/null.
mkfifo "$work/keys"
for fd in 1 2; do
    case $fd in
        1) (cd "$game" && KAVRIN_FRONTEND=plain exec "$kavrin" < "$work/keys" >&- 2> "$work/err") & ;;
        2) (cd "$game" && KAVRIN_FRONTEND=plain exec "$kavrin" < "$work/keys" > "$work/out" 2>&-) & ;;
    esac
    pid=$!
    exec 3> "$work/keys"
    target=
    for _ in $(seq 1 400); do
        target=$(readlink "/proc/$pid/fd/$fd" 2> /dev/null)
        [ "$target" = /dev/null ] && break
        sleep 0.05
    done
    [ "$target" = /dev/null ] || fail "descriptor $fd closed at start: it is '$target', not /dev/null"
    exec 3>&-
    wait "$pid"
    status=$?
    pid=
    [ "$status" -eq 0 ] || fail "descriptor $fd closed at start: status $status"
done

# With standard input closed the game reads its end at once and ends cleanly.
(cd "$game" && KAVRIN_FRONTEND=plain timeout 30 "$kavrin" <&- > "$work/out")
status=$?
[ "$status" -eq 0 ] || fail "standard input closed at start: status $status"
[ "$(cat "$work/out")" = "Kavrin      Druvelo." ] || fail "standard input closed at start: output"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "closed descriptors: all checks passed"
