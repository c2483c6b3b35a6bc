#!/bin/bash
# The real game in a real window: a private X server (Xvfb), keys sent with
# xdotool, screenshots taken with ImageMagick. Every wait polls the screen
# with a time limit; nothing sleeps longer than it takes to prove a key was
# ignored.
#
#   window/e2e.sh KAVRIN GAME_FOLDER WM_DELETE WINDOW_WATCH BIND_KEYSYM
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick are not installed.
# Screenshots of a failed run are kept in ./window_e2e_failure/.
set -u

kavrin=$1
game=$2
wm_delete=$3
window_watch=$4
bind_keysym=$5
here=$(cd "$(dirname "$0")/.." && pwd)

# shellcheck source=e2e/xvfb.sh
. "$here/e2e/xvfb.sh"
need_tools Xvfb xdotool import convert compare
e2e_setup window_e2e
watch_pid=
began=${EPOCHREALTIME/[.,]/}
step() { printf -- '--- %5.1f s  %s\n' "$(((${EPOCHREALTIME/[.,]/} - began) / 1000))e-3" "$*"; }

# ---- The window and its pixels -----------------------------------------------

scale=1
win=

# Every top-level window mapped or destroyed on the test's X server, as
# window_watch reports it ("map ID NAME", "destroy ID").
start_watch() {
    "$window_watch" > "$work/windows" 2> "$work/watch.err" &
    watch_pid=$!
    wait_until 5 grep -q '^ready$' "$work/windows" || fail "window_watch did not start: $(cat "$work/watch.err")"
}

# Starts the game and waits for its title. The game maps exactly one window,
# named Kavrin, and keeps it: nothing that finds it by its name may meet a
# window that is about to be replaced.
start_game() {
    start_game_showing title_shows "the title" "$@"
}
# start_game_showing CHECK WHAT [VARIABLE=VALUE...]: the game in that
# environment, until CHECK sees WHAT in its window.
start_game_showing() {
    local check=$1 what=$2 seen
    shift 2
    seen=$(wc -l < "$work/windows")
    (cd "${folder:-$game}" && export KAVRIN_FRONTEND=window "$@" && exec "$kavrin") > "$work/out" 2> "$work/err" &
    game_pid=$!
    # shellcheck disable=SC2086  # a command and its words
    wait_until 10 $check || fail "no window named Kavrin showed $what"
    wait_until 5 grep -q "^map $win Kavrin\$" "$work/windows" || fail "window_watch did not see window $win mapped"
    local mapped
    mapped=$(tail -n +$((seen + 1)) "$work/windows" | grep -c '^map ')
    [ "$mapped" -eq 1 ] || fail "the game mapped $mapped windows: $(tail -n +$((seen + 1)) "$work/windows" | xargs)"
    xdotool windowfocus --sync "$win" || fail "cannot focus the window"
}
find_window() { win=$(xdotool search --all --pid "$game_pid" --name '^Kavrin( - |$)' 2> /dev/null | head -n1) && [ -n "$win" ]; }
# Window ids are looked up again right before anything is sent to the window.
close_window() {
    find_window || fail "no window to close"
    "$wm_delete" "$win" || fail "cannot send WM_DELETE_WINDOW"
}
resize_window() {
    find_window || fail "no window to resize"
    xdotool windowsize "$win" "$1" "$2" || fail "cannot resize the window"
}
title_area() { echo "$((480 * scale))x$((100 * scale))+$((80 * scale))+$((190 * scale))"; }
title_shows() { find_window && shows lit now "$(title_area)"; }

game_ended() { [ ! -e "/proc/$game_pid" ] || grep -q '^[0-9]* (.*) Z' "/proc/$game_pid/stat"; }
# Waits for the game to end by itself; fails unless its status is $1.
expect_exit() {
    wait_until 10 game_ended || fail "the game did not end"
    wait "$game_pid"
    local status=$?
    game_pid=
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
    xdotool search --name '^Kavrin( - |$)' > /dev/null 2>&1 && fail "the window is still there"
    return 0
}

# import can wait for ever on a window that has just gone; never let it.
shot() { timeout 5 import -window "$win" "$work/$1.png" 2> /dev/null; }
# A screenshot as it is now, then a check on it: `shows lit now GEOMETRY`.
shows() { shot now && "$@"; }

size() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }
# A console cell (0-based column and row), or a whole row, in window pixels.
cell() { echo "$((8 * scale))x$((16 * scale))+$(($1 * 8 * scale))+$(($2 * 16 * scale))"; }
row() { echo "$((640 * scale))x$((16 * scale))+0+$(($1 * 16 * scale))"; }

dark() { [ "$(convert "$work/$1.png" -crop "$2" +repage -format '%[max]' info:)" = 0 ]; }
lit() { ! dark "$@"; }
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }
# The colours of a screenshot, sorted: "#000000 #FFFFFF".
colours() { convert "$work/$1.png" -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sort | xargs; }
# The bounding box of what is not black, as WxH+X+Y.
content() { convert "$work/$1.png" -format '%@' info:; }
# The changed region between two screenshots, as WxH+X+Y.
changed() { convert "$work/$1.png" "$work/$2.png" -compose difference -composite -format '%@' info:; }
# "first last count" of the pixels of colour $3 in column $2.
run_of() {
    convert "$work/$1.png" -crop "1x$((480 * scale))+$2+0" +repage -depth 8 txt:- |
        awk -v c="#$3" '$3 == c { split($1, p, "[,:]"); y = p[2]; if (n == 0) f = y; l = y; n++ }
                        END { print (n ? f : -1), (n ? l : -1), n + 0 }'
}
# True when the region WxH+X+Y lies inside the region given second.
inside() {
    local w h x y W H X Y
    IFS='x+' read -r w h x y <<< "$1"
    IFS='x+' read -r W H X Y <<< "$2"
    [ "$w" -gt 0 ] && [ "$x" -ge "$X" ] && [ "$y" -ge "$Y" ] && [ $((x + w)) -le $((X + W)) ] && [ $((y + h)) -le $((Y + H)) ]
}

# -noreset: Xvfb resets whenever its last client leaves, and a client that
# connects during the reset is hung up on (see comforts.sh).
start_xvfb "$work" 1600x1200x24 -noreset || fail "no X server"
start_watch

# ---- Game 1: title, typing, the chart, closing mid-prompt --------------------

step "the window opens at scale 2 on a 1600 x 1200 desktop, the title in the middle"
scale=2
start_game
[ "$(size)" = 1280x960 ] || fail "window is $(size), expected 1280x960"
shot title
[ "$(colours title)" = "#000000 #FFFFFF" ] || fail "title colours: $(colours title)"

step "resized, the screen keeps its shape at a whole scale, with black bars"
convert "$work/title.png" -sample 50% "$work/title-half.png"
scale_1_title() {
    convert "$work/now.png" -crop 640x480+180+160 +repage "$work/resized.png" && same title-half resized
}
resize_window 1000 800
wait_until 5 shows scale_1_title || fail "the screen at scale 1 in a 1000 x 800 window is not the title pixel for pixel"
inside "$(content now)" 640x480+180+160 || fail "something outside the screen area: $(content now)"
resize_window 1280 960
wait_until 5 shows same now title || fail "back at 1280 x 960 the title is not as before"

step "modifier keys alone do not pass the title"
xdotool key Shift_L Control_L Alt_L Super_L Caps_Lock Caps_Lock
sleep 0.3
shot after-modifiers
same after-modifiers title || fail "a modifier key passed the title"

step "a key passes the title; one typed during the introduction waits for its end"
xdotool key k k
wait_until 15 shows lit now "$(cell 0 2)" || fail "day 1 did not come"
# A steady underline stands where the typed text goes: the lowest two pixel
# rows of that cell, in the text's light grey, nothing above them, where a
# typed character shows.
glyph() { echo "$((8 * scale))x$((14 * scale))+$(($1 * 8 * scale))+$(($2 * 16 * scale))"; }
cursor_at() {
    dark "$1" "$(glyph "$2" "$3")" &&
        [ "$(convert "$work/$1.png" -crop "$((8 * scale))x$((2 * scale))+$(($2 * 8 * scale))+$((($3 * 16 + 14) * scale))" \
            +repage -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | xargs)" = "#AAAAAA" ]
}
wait_until 5 shows cursor_at now 21 8 || fail "no cursor in the cell after the sale prompt"
shot prompt

step "a typed sale is echoed at the cursor, and only there"
xdotool key 7
wait_until 5 shows lit now "$(glyph 21 8)" || fail "the typed 7 does not show"
shot typed
inside "$(changed prompt typed)" "$((16 * scale))x$((16 * scale))+$((21 * 8 * scale))+$((8 * 16 * scale))" ||
    fail "typing changed $(changed prompt typed), not cells 21 and 22 of row 8"
cursor_at typed 22 8 || fail "the cursor did not move on to the next cell"
xdotool key BackSpace
wait_until 5 shows same now prompt || fail "Backspace did not take the 7 back"
# Text input arrives in UTF-8 and is typed in code page 852: an "š" typed
# after the prompt looks exactly like the one in "prodáš" two cells before.
# The test server's keyboard has no š; it is given a spare key that SDL has
# no name for, so the text comes as from an input method.
"$bind_keysym" scaron || fail "cannot give š a key"
xdotool type 'š'
wait_until 5 shows lit now "$(glyph 21 8)" || fail "the typed š does not show"
convert "$work/now.png" -crop "$(cell 19 8)" +repage "$work/s-prompt.png"
convert "$work/now.png" -crop "$(cell 21 8)" +repage "$work/s-typed.png"
same s-prompt s-typed || fail "the typed š is not the š of the prompt"
xdotool key BackSpace
wait_until 5 shows same now prompt || fail "Backspace did not take the š back"
xdotool key KP_7
wait_until 5 shows same now typed || fail "the keypad's 7 is not the 7"

step "the day goes on to its chart"
chart_up() { lit "$1" 2x2+12+100; }
# The game-over summary: text in the console window, none in its first column.
summary_up() { dark "$1" "$((8 * scale))x$((400 * scale))+0+0" && lit "$1" "$((640 * scale))x$((400 * scale))+0+0"; }
for attempt in 1 2 3; do
    # On a day with a food trader the second number answers him; otherwise it
    # is the menu's choice 8, which buys nothing. The last is left for day 2.
    xdotool key Return
    xdotool type --delay 20 '8 8 0'
    xdotool key KP_Enter
    wait_until 15 shows eval 'chart_up now || summary_up now' || fail "neither the chart nor the end came"
    chart_up now && break
    # A thief may leave too little money for food (about one game in a
    # hundred): the game is over on day 1. Play it again.
    echo "a thief took the money for food and the game ended on day 1; once more"
    close_window
    expect_exit 0
    start_game
    xdotool key k k
    wait_until 15 shows lit now "$(cell 0 2)" || fail "day 1 did not come"
    xdotool key 7
done
chart_up now || fail "the chart did not come in three games"
shot chart

step "day 1's chart: bars at x 6, 8 and 10 from y 50, in green, light blue and white"
read -r first last n <<< "$(run_of chart 12 00AA00)"
[ "$first $last $n" = "100 273 174" ] || fail "food bar at x 12: $first..$last ($n px), expected 100..273"
read -r first last n <<< "$(run_of chart 13 00AA00)"
[ "$first $last $n" = "100 273 174" ] || fail "food bar at x 13: $first..$last ($n px)"
# The ore price is 100 unless the day's event lowered it by 1 to 10.
for x in 16 17; do
    read -r first last n <<< "$(run_of chart $x 5555FF)"
    { [ "$first" = 100 ] && [ "$last" -ge 281 ] && [ "$last" -le 301 ] && [ "$n" -eq $((last - 99)) ]; } ||
        fail "ore bar at x $x: $first..$last ($n px), expected 100..281-301"
done
echo "ore price bar: y 100..$last"
# One to 15 miners are left, depending on the day's event.
for x in 20 21; do
    read -r first last n <<< "$(run_of chart $x FFFFFF)"
    { [ "$first" = 100 ] && [ "$last" -ge 103 ] && [ "$last" -le 131 ] && [ "$n" -eq $((last - 99)) ]; } ||
        fail "miner bar at x $x: $first..$last ($n px), expected 100..103-131"
done
echo "miner bar: y 100..$last"
# Black around and between the bars, up to where the legend begins.
for gap in 12x960+0+0 10x100+12+0 2x860+14+100 2x860+18+100 400x960+22+0; do
    dark chart "$gap" || fail "something drawn in $gap, which should be black"
done

step "closing the window mid-prompt ends the game at once, status 0"
xdotool key k
wait_until 5 shows lit now "$(cell 0 2)" || fail "day 2 did not come"
close_window
expect_exit 0

# ---- Game 2: losing, at scale 3 -----------------------------------------------

kill "$watch_pid" 2> /dev/null
wait "$watch_pid" 2> /dev/null
stop_xvfb
start_xvfb "$work" 2000x1500x24 -noreset || fail "no second X server"
start_watch
scale=3

step "on a 2000 x 1500 desktop the window opens at scale 3"
start_game
[ "$(size)" = 1920x1440 ] || fail "window is $(size), expected 1920x1440"

step "no food: every miner leaves; a key typed during the pause waits for the summary"
xdotool key k k
wait_until 15 shows lit now "$(cell 0 2)" || fail "day 1 did not come"
xdotool type --delay 20 '0 0 0'
xdotool key Return k
wait_until 10 shows eval '[ "$(colours now)" = "#000000 #FFFF55" ]' || fail "caption colours: $(colours now)"
shot caption
IFS='x+' read -r w h x y <<< "$(content caption)"
centre_x=$((x + w / 2))
centre_y=$((y + h / 2))
echo "caption: ${w}x$h, centred at $centre_x,$centre_y"
{ [ "$centre_x" -ge 870 ] && [ "$centre_x" -le 930 ] && [ "$centre_y" -ge 240 ] && [ "$centre_y" -le 360 ]; } ||
    fail "caption centred at $centre_x,$centre_y, expected near 900,300"
[ "$w" -ge 600 ] || fail "caption only $w pixels wide"

step "a key after the caption shows the scores, and a key there ends the game"
xdotool key k
# The scores stand on the top rows, where the caption's screen is black.
wait_until 10 shows lit now "$(row 1)" || fail "no scores after the caption"
xdotool key k
expect_exit 0

# ---- Closing while the game waits for a key, and during a pause ---------------

step "closing the window at the title ends the game, status 0"
start_game
close_window
expect_exit 0

step "closing the window while the introduction scrolls ends the game before it is over"
start_game
xdotool key k
wait_until 5 shows lit now "$(row 6)" || fail "the introduction does not show"
close_window
# The introduction still has some six seconds to go.
wait_until 2 game_ended || fail "the game went on after its window was closed"
expect_exit 0

# ---- Continuing a recorded game -------------------------------------------------

step "continued, the window shows what it showed when the game was left"
# Day 1's chart; or, when a thief took the money for food, the end of the
# game that came instead. From a game folder without the introduction.
folder=$work/quick
cp -r "$game" "$folder"
rm "$folder/kavint.txt"
left_at() { shows eval 'lit now "$((2 * scale))x$((2 * scale))+$((6 * scale))+$((60 * scale))" || summary_up now'; }
start_game KAVRIN_RECORD="$work/left.rec"
xdotool key k k
wait_until 15 shows lit now "$(cell 0 2)" || fail "day 1 did not come"
xdotool key 7 Return
xdotool type --delay 20 '8 8 0'
xdotool key KP_Enter
wait_until 15 left_at || fail "neither the chart nor the end came"
shot left
close_window
expect_exit 0
cp "$work/left.rec" "$work/continued.rec"
start_game_showing "eval find_window && left_at" "where the game was left" \
    KAVRIN_RECORD="$work/continued.rec" KAVRIN_REPLAY="$work/continued.rec"
shot continued
same left continued || fail "the continued window differs from the one left: $(changed left continued)"
close_window
expect_exit 0
cmp -s "$work/left.rec" "$work/continued.rec" || fail "continuing and leaving at once changed the recording"

step "closing the window during a long replay ends the game there, the recording as it was"
# Seventy thousand days, which a replay takes seconds for.
"$here/e2e/long_recording.sh" 70000 > "$work/long.rec"
cp "$work/long.rec" "$work/long-continued.rec"
start_game_showing find_window "its window" KAVRIN_EXIT_AFTER_FIRST_FRAME=1 \
    KAVRIN_RECORD="$work/long-continued.rec" KAVRIN_REPLAY="$work/long-continued.rec"
close_window
expect_exit 0
grep -q 'first frame' "$work/err" && fail "the replay went on to the end after the window was closed"
cmp -s "$work/long.rec" "$work/long-continued.rec" || fail "closing the window during the replay changed the recording"

echo "all window checks passed"
