#!/bin/sh
# The plain front end at its limits: an input line without end, an output
# that fails, a reader that goes away.
set -u
. "$(dirname "$0")/program_test.sh"

# A line of 256 MiB keeps no more of itself than the 511 bytes a line holds:
# once it has gone through the pipe, the game's memory has never grown near it.
mkfifo "$work/in"
(cd "$game" && KAVRIN_FRONTEND=plain exec "$kavrin" < "$work/in" > "$work/out" 2> "$work/err") &
pid=$!
exec 3> "$work/in"
printf 'kk' >&3
head -c 268435456 /dev/zero | tr '\0' 5 >&3
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
[ -n "$peak_kb" ] && [ "$peak_kb" -lt 131072 ] || fail "long line: the game grew to $peak_kb kB"
printf '\n10\n10\n10\n' >&3  # the line ends; the game reads on as usual
exec 3>&-
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "long line: status $status"
grep -q 'Kolik surovin prodáš:' "$work/out" || fail "long line: no sale prompt"
[ -s "$work/err" ] && fail "long line: wrote to standard error: $(head -c 200 "$work/err")"

# A full disk ends the game at once, with one line on standard error that
# names the error (here in English, as the C library words it), and status
# 3; also when the start-up fails.
printf 'kk0\n0\nkk' > "$work/keys"
mkdir "$work/empty"
for where in "$game" "$work/empty"; do
    (cd "$where" && KAVRIN_FRONTEND=plain KAVRIN_LANG=en timeout 60 "$kavrin" < "$work/keys" > /dev/full 2> "$work/err")
    status=$?
    [ "$status" -eq 3 ] || fail "full disk in $where: status $status"
    [ "$(wc -l < "$work/err")" -eq 1 ] && grep -q '^kavrin: .*No space left on device$' "$work/err" ||
        fail "full disk in $where: standard error: $(head -c 200 "$work/err")"
done

# A reader that goes away ends the game quietly, with status 0.
(cd "$game" && KAVRIN_FRONTEND=plain timeout 60 "$kavrin" < "$work/keys" 2> "$work/err"; echo $? > "$work/status") |
    head -c 1 > /dev/null
[ "$(cat "$work/status")" -eq 0 ] || fail "reader gone: status $(cat "$work/status")"
[ -s "$work/err" ] && fail "reader gone: wrote to standard error: $(head -c 200 "$work/err")"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "plain front end at its limits: all checks passed"
