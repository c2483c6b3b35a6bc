# Shared by the install and package tests: playing an installed game.
# Needs $here (the tests' folder), $work and fail().

"$here/with_clock.sh" +0 true || exit 1

# play KAVRIN FOLDER INPUT: plays in plain text in FOLDER with INPUT on
# standard input, on a clock that stands at a quiet second so that every run
# goes the same way, however long the introduction takes; sets out and
# status. The clock's files belong to timeout, which always ends normally.
play() {
    printf '%b' "$3" > "$work/in"
    (cd "$2" && KAVRIN_FRONTEND=plain TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 \
        "$here/with_clock.sh" '2026-01-01 00:00:46' timeout 60 "$1" < "$work/in" > "$work/out" 2> "$work/err")
    status=$?
}

# The introduction's first line as the plain front end writes it.
first_intro_line() {
    head -n 1 "$1/kavint.txt" | iconv -f CP852 -t UTF-8 | sed 's/ *$//'
}

# plays_a_day KAVRIN FOLDER NAME: a whole day and the start of the next, from
# FOLDER, with the installed game's own files.
plays_a_day() {
    play "$1" "$2" 'kk10\n10\n0\nk'
    [ "$status" -eq 0 ] || fail "$3: status $status"
    [ -s "$work/err" ] && fail "$3: wrote to standard error: $(head -c 300 "$work/err")"
    local files
    files=$(dirname "$1")/../share/kavrin
    grep -qF "$(first_intro_line "$files")" "$work/out" || fail "$3: no introduction from $files"
    grep -qF 'Je 1 den.' "$work/out" || fail "$3: no first day"
    grep -qF 'Horníci' "$work/out" || fail "$3: no chart"
    grep -qF 'Je 2 den.' "$work/out" || fail "$3: no second day"
}

# opens_window KAVRIN NAME: the installed game opens its window (its module
# found where the install put it) and presents the title, in a private X
# server that the first call starts.
opens_window() {
    if [ -z "${xvfb_pid:-}" ]; then
        source "$here/e2e/xvfb.sh"
        trap 'stop_xvfb; rm -rf "$work"' EXIT
        start_xvfb "$work" 1024x768x24 || { fail "$2: no X server"; return; }
    fi
    mkdir -p "$work/window"
    (cd "$work/window" && KAVRIN_FRONTEND=window KAVRIN_EXIT_AFTER_FIRST_FRAME=1 \
        timeout 60 "$1" < /dev/null > "$work/out" 2> "$work/err")
    status=$?
    [ "$status" -eq 0 ] || fail "$2: window: status $status: $(head -c 300 "$work/out" "$work/err")"
    grep -q '^first frame presented at [0-9]* ns$' "$work/err" || fail "$2: window: no frame presented"
    # A window that failed would have left the game to plain text here.
    [ -s "$work/out" ] && fail "$2: window: plain text instead: $(head -c 300 "$work/out")"
}
