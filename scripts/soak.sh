#!/usr/bin/env bash
# Soak test, not part of ./test.sh: scripts/soak.sh [GAMES [PARALLEL]] plays
# GAMES (default 1000) chaotic games, PARALLEL at a time (default: half the
# cores), through the plain front end of the sanitizer build (make it with
# ./test.sh). Each game gets its own mix of numbers, typos, stray keys,
# control bytes, random bytes and overlong lines, a clock that starts
# somewhere and runs 50 times fast (pauses too), and now and then a joke
# or introduction file of random bytes or a file that is not a regular one in its place.
# Many of its days are played sensibly, so that games last.
#
# A game fails on any output to standard error (a sanitizer report among
# them), on a hang (no end within 120 s) or on a status other than 0 at the
# end of its input. Each failure keeps its input and files in
# build-asan/soak/failed/GAME/; the script fails when any game did.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
games=${1:-1000}
parallel=${2:-$(( ($(nproc) + 1) / 2 ))}
kavrin=$root/build-asan/game/kavrin
[ -x "$kavrin" ] || { echo "$kavrin is missing: run ./test.sh first" >&2; exit 1; }
# The clock is faked inside the game alone, by libfaketime preloaded.
with_clock=$root/tests/with_clock.sh
"$with_clock" +0 true || exit 1
soak=$root/build-asan/soak
rm -rf "$soak"
mkdir -p "$soak/failed"

# One game: soak_game NUMBER. Its chaos comes from bash's generator seeded
# with the number, the random bytes from /dev/urandom; a failure keeps both.
soak_game() {
    local n=$1 dir line lines r k letters=abcdefghijklmnopqrstuvwxyz
    dir=$(mktemp -d "$soak/game-$n-XXXX")
    cp "$(dirname "$kavrin")"/{EGAVGA.BGI,TRIP.CHR,kavint.txt,VTIPY.TXT} "$dir/"
    RANDOM=$n
    local words=(0 1 2 3 10 -1 -32768 32767 32768 65535 4294967296 99999999999 4862 328 + - x abc "" " " "	"
        "5 6 7" 1e3 0x10 --4 300 -300 100000 "+0" "00000000000000000000012")
    {
        printf 'kk'
        lines=$((20 + RANDOM % 300))
        for ((line = 0; line < lines; line++)); do
            r=$((RANDOM % 100))
            if ((r < 50)); then  # a day that keeps the company going: sale, food, menu (miners: 2), chart
                k=$((RANDOM % 4))
                printf '%d\n%d\n%d\n' $((RANDOM % 15)) $((10 + RANDOM % 20)) "$k"
                ((k == 1)) && printf '2\n'
                printf 'k'
            elif ((r < 65)); then
                printf '%s' "${words[RANDOM % ${#words[@]}]}"
            elif ((r < 78)); then
                printf '%d' $(( (RANDOM * 32768 + RANDOM) % 200001 - 100000 ))
            elif ((r < 87)); then
                head -c $((RANDOM % 40)) /dev/urandom
            elif ((r < 91)); then
                printf '\r\t\v\f\b\033[A\x7f'
            elif ((r < 93)); then
                head -c $((RANDOM * 8)) /dev/zero | tr '\0' "$((RANDOM % 10))"  # an overlong line
            fi
            ((RANDOM % 4 == 0)) && printf '%s' "${letters:RANDOM % 26:1}"  # a stray key for a chart
            printf '\n'
        done
    } > "$dir/input"
    # Now and then the game's files are not what they should be.
    for f in VTIPY.TXT kavint.txt; do
        r=$((RANDOM % 40))
        if ((r == 0)); then
            head -c $((RANDOM % 3000)) /dev/urandom | tr -d '\n' > "$dir/$f"
        elif ((r == 1)); then
            rm "$dir/$f"
            mkfifo "$dir/$f"
        elif ((r == 2)); then
            ln -sf /dev/zero "$dir/$f"
        elif ((r == 3)); then
            rm "$dir/$f"
        fi
    done
    local start status=0
    start=$(date -u -d "@$(( (RANDOM * 32768 + RANDOM) * 60 ))" '+%Y-%m-%d %H:%M:%S')
    # A game that hangs or aborts ends by a signal, and the files libfaketime
    # keeps for it are removed after it.
    (cd "$dir" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 KAVRIN_FRONTEND=plain WITH_CLOCK_PIDS="$dir/clock.pids" \
        timeout 120 "$with_clock" "@$start x50" "$kavrin" < input > out 2> err) ||
        status=$?
    "$with_clock" --forget "$dir/clock.pids"
    if [ "$status" -ne 0 ] || [ -s "$dir/err" ]; then
        echo "game $n: status $status$( [ "$status" -eq 124 ] && echo ' (hang)')$( [ -s "$dir/err" ] && echo ', standard error:' "$(head -c 300 "$dir/err")")"
        rm -f "$dir/out"
        mv "$dir" "$soak/failed/$n"
        return 1
    fi
    [ -n "${SOAK_KEEP:-}" ] || rm -rf "$dir"
}
export -f soak_game
export soak kavrin with_clock

start=$(date +%s)
failed=0
seq 1 "$games" | xargs -P "$parallel" -I{} bash -c 'soak_game {}' || failed=1
failures=$(ls "$soak/failed" | wc -l)
echo "soak: $games games, $parallel at a time, $(( $(date +%s) - start )) s: $failures failed"
[ "$failed" -eq 0 ] && [ "$failures" -eq 0 ]
