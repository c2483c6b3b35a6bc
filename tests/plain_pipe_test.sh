#!/bin/sh
# The plain front end end to end: the real program, its game folder as the
# current directory, input through a pipe, output compared byte for byte.
set -u
kavrin=$(realpath "$1")
game=$(dirname "$kavrin")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"  # kept games and scores: the test's own
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The clock stands still at a second whose reseed brings a quiet first day,
# so that the games below go the same way every time.
# The calendar clock is frozen; the pauses still take their real time.
# Wrapped round the time limit, the clock's files belong to timeout, which
# ends normally and removes them even when it has to stop the game.
clock() {
    TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 "$here/with_clock.sh" '2026-01-01 00:00:46' "$@"
}
clock true || exit 1

folder=$game
run() {  # run INPUT: plays with INPUT on standard input in $folder; sets status
    printf "$1" > "$work/in"
    (cd "$folder" && KAVRIN_FRONTEND=plain clock timeout 60 "$kavrin" < "$work/in" > "$work/out" 2> "$work/err")
    status=$?
}

# A game lost on the first day, from the title to the caption.
start=$(date +%s%N)
run 'kk0\n0\nkk'
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$status" -eq 0 ] || fail "lost game: status $status"
[ "$(head -n 1 "$work/out")" = "Kavrin      Druvelo." ] || fail "lost game: title line"
printf '\n\n\n\n                  Ve své funkci jsi vydržel 1 dnů.\n\n\n\n                Za celou hru jsi vytěžil 10 tun rudy.\n\n\n                           Tvé skore je 10 . \fKonec hry!\n' > "$work/tail"
tail -c "$(wc -c < "$work/tail")" "$work/out" | cmp -s - "$work/tail" || fail "lost game: summary and caption"
[ "$(tr -cd '\f' < "$work/out" | wc -c)" -eq 4 ] || fail "lost game: four clears"
iconv -f UTF-8 -t UTF-8 "$work/out" > /dev/null 2>&1 || fail "lost game: output is not UTF-8"
grep -q 'Na sklade máš 10 t surovin a 0 ks jídla.' "$work/out" || fail "lost game: Czech report"
[ -s "$work/err" ] && fail "lost game: wrote to standard error"
# Every line of the introduction pauses 150 ms, for real.
lines=$(tr -cd '\n' < "$game/kavint.txt" | wc -c)
[ "$elapsed_ms" -ge $((lines * 150 + 1000)) ] || fail "pauses: $elapsed_ms ms for $lines lines and a desertion"

# The games below need not sit through the whole introduction each time.
mkdir "$work/quick"
cp "$game"/*.BGI "$game"/*.TXT "$work/quick/"
cp "$game"/*.CHR "$work/quick/" 2> /dev/null
printf 'Quick.' > "$work/quick/kavint.txt"
folder=$work/quick

# The end of input ends the program at once and cleanly, whatever it waited for.
for input in '' 'k' 'kk' 'kk5' 'kk5\n' 'kk5\n5\n' 'kk10\n10\n0\n' 'kk10\n10\n1\n'; do
    run "$input"
    [ "$status" -eq 0 ] || fail "end of input after '$input': status $status"
done
run ''
[ "$(cat "$work/out")" = "Kavrin      Druvelo." ] || fail "end of input at the title"

# The quit choice.
run 'kk10\n10\n10\nkkkk'
[ "$status" -eq 0 ] || fail "quit: status $status"
tail -c 24 "$work/out" | grep -q '^10-Konec hry bez skore.$' || fail "quit: ends at the menu"

# A failed start-up: the message, a key, status 1; also when no key comes.
mkdir "$work/empty"
cp "$kavrin" "$work/empty/"
for key in 'k' ''; do
    printf "$key" > "$work/in"
    (cd "$work/empty" && timeout 10 ./kavrin < "$work/in" > "$work/out")
    status=$?
    [ "$status" -eq 1 ] || fail "no driver, key '$key': status $status"
    printf 'Graphics error: Device driver file not found (EGAVGA.BGI)\nPress any key to halt:' | cmp -s - "$work/out" ||
        fail "no driver, key '$key': message"
done

# A prompt is on standard output before the program waits for its answer.
mkfifo "$work/fifo"
(cd "$folder" && KAVRIN_FRONTEND=plain clock timeout 60 "$kavrin" < "$work/fifo" > "$work/out") &
pid=$!
exec 3> "$work/fifo"
printf 'kk' >&3
shown=no
for _ in $(seq 1 200); do
    if grep -q 'Kolik surovin prodáš:$' "$work/out" 2> /dev/null; then shown=yes; break; fi
    sleep 0.05
done
[ "$shown" = yes ] || fail "the sale prompt was not shown before the wait"
printf '10\n10\n10\n' >&3
exec 3>&-
wait "$pid" || fail "fifo game: status $?"

# An unknown front end is refused with a message.
(cd "$game" && KAVRIN_FRONTEND=nonsense "$kavrin" < /dev/null > /dev/null 2> "$work/err")
[ $? -eq 2 ] && grep -qE 'unknown front end|neznámé rozhraní' "$work/err" || fail "unknown front end"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "plain front end: all checks passed"
