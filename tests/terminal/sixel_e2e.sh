#!/bin/bash
# The real game in a real terminal that shows sixel graphics: xterm started
# as a VT340 on a private X server (Xvfb), keys typed with xdotool, the
# terminal's window read with ImageMagick. The screen must be the window's
# frame pixel for pixel, where the game puts it. Every wait polls the
# terminal's window with a time limit.
#
#   terminal/sixel_e2e.sh KAVRIN GAME_FOLDER GOLDEN_FOLDER
#
# Exits 77 (skipped) when Xvfb, xterm, xdotool, ImageMagick or libfaketime
# is not installed. Screenshots of a failed run are kept in
# ./terminal_sixel_e2e_failure/.
set -u
kavrin=$(realpath "$1")
game=$(realpath "$2")
golden=$(realpath "$3")
here=$(dirname "$(dirname "$(realpath "$0")")")

# shellcheck source=../e2e/xvfb.sh
. "$here/e2e/xvfb.sh"
need_tools Xvfb xterm xdotool import compare convert
"$here/with_clock.sh" +0 true || { echo "skipped: no libfaketime"; exit 77; }
e2e_setup terminal_sixel_e2e
xterm_pid=
cleanup() {
    [ -n "$xterm_pid" ] && kill "$xterm_pid" 2> /dev/null
    e2e_cleanup
}
trap cleanup EXIT
start_xvfb "$work" 1024x768x24 || fail "no X server"

# The built-in font of every X server, 6 x 13 pixels a cell, and no border
# inside the window, so that the terminal's cells start at its corner.
columns=120
rows=40
cell_width=6
cell_height=13
# The game folder without its introduction, to get past it quickly.
cp -r "$game" "$work/quick"
rm -f "$work/quick/kavint.txt"
# A clock that brings a quiet first day, the one the golden chart shows.
cat > "$work/run.sh" << EOF
#!/bin/sh
cd "$work/quick" || exit 1
env -u DISPLAY FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC "$here/with_clock.sh" '2026-01-01 00:00:46' "$kavrin" 2> "$work/err"
echo \$? > "$work/status"
exec sleep 600
EOF
chmod +x "$work/run.sh"

xterm -ti vt340 -fn fixed -b 0 -geometry "${columns}x${rows}+0+0" -xrm 'XTerm*cursorBlink: false' \
    -e "$work/run.sh" 2> "$work/xterm.err" &
xterm_pid=$!
win=
find_xterm() { win=$(xdotool search --sync --onlyvisible --pid "$xterm_pid" 2> /dev/null | head -n1) && [ -n "$win" ]; }
wait_until 10 find_xterm || fail "xterm did not open: $(cat "$work/xterm.err")"
xdotool windowfocus --sync "$win" || fail "cannot focus xterm"

# Where the picture stands: centred in whole cells, above the last row.
left=$(((columns * cell_width - 640) / 2 / cell_width * cell_width))
top=$((((rows - 1) * cell_height - 480) / 2 / cell_height * cell_height))

shot() { import -window "$win" "$work/$1.png" 2> /dev/null; }
# The picture in the terminal's window is GOLDEN, pixel for pixel; the
# colours are sent as percentages, so each may be off by a step or two.
differing() {
    compare -metric AE -fuzz 2% "$1" \( "$work/$2.png" -crop "640x480+$left+$top" +repage \) null: 2>&1
}
shows() {  # shows GOLDEN NAME
    shot "$2" && [ "$(differing "$1" "$2")" = 0 ]
}
expect_shows() {  # expect_shows GOLDEN NAME WHAT
    wait_until 10 shows "$1" "$2" ||
        fail "$3 is not the window's frame: $(differing "$1" "$2") pixels differ (see $2.png)"
}

expect_shows "$golden/title.png" title "the title"

xdotool type --delay 50 kk
xdotool type --delay 50 10
xdotool key Return
xdotool type --delay 50 10
xdotool key Return
xdotool type --delay 50 0
xdotool key Return
expect_shows "$golden/chart_day1.png" chart "the first day's chart"
# The next day, at the sale: the cursor stands after the prompt, in the
# light grey of the console's text.
xdotool key k
cursor_under() {
    shot day2 || return 1
    # The grey underline: some pixel of the picture's two bottom rows of a
    # console cell on the prompt's row is light grey (0xAAAAAA).
    local rowtop row
    for row in $(seq 0 29); do
        rowtop=$((top + row * 16 + 14))
        convert "$work/day2.png" -crop "640x2+$left+$rowtop" +repage -fuzz 2% -fill black +opaque '#AAAAAA' \
            -format '%[fx:maxima.r > 0.5]' info:- | grep -q 1 && return 0
    done
    return 1
}
wait_until 10 cursor_under || fail "no cursor at the next day's prompt (see day2.png)"

# Quit at the menu: no picture stays in the terminal once the game is over.
xdotool type --delay 50 0
xdotool key Return
xdotool type --delay 50 0
xdotool key Return
xdotool type --delay 50 10
xdotool key Return
wait_until 10 test -s "$work/status" || fail "the game did not end"
[ "$(cat "$work/status")" = 0 ] || fail "the game ended with status $(cat "$work/status")"
# The shell's screen is back, in the terminal's own white: nothing of the
# game's black picture is left on it.
no_picture() {
    shot after &&
        [ "$(convert "$work/after.png" -fuzz 10% -fill white -opaque white -fill black +opaque white \
            -format '%[fx:mean > 0.99]' info:-)" = 1 ]
}
wait_until 10 no_picture || fail "a picture stayed on the screen after the game (see after.png)"
[ -s "$work/err" ] && fail "the game wrote to standard error"
echo "ok: the title and the first day's chart as the window shows them, the cursor, nothing left after the game"
