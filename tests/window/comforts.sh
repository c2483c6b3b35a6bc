#!/bin/bash
# What the window adds around the game, in a private X server: F12
# screenshots, the typing cursor, smooth scaling below the screen's size, and
# a game recorded elsewhere continued in the window.
#
#   window/comforts.sh KAVRIN GAME_FOLDER WM_DELETE GOLDEN_FOLDER
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick are not installed.
set -u
kavrin=$1
game=$2
wm_delete=$3
golden=$4
here=$(cd "$(dirname "$0")/../e2e" && pwd)

# shellcheck source=xvfb.sh
. "$here/xvfb.sh"
need_tools Xvfb xdotool import convert compare identify
e2e_setup window_comforts
step() { echo "--- $*"; }

# The game folder without its introduction, which would only cost time; the
# program beside it, so that it finds its window module.
cp -r "$game" "$work/game"
rm -f "$work/game/kavint.txt"
kavrin=$work/game/$(basename "$kavrin")
mkdir "$work/home"

scale=2
win=
start_game() {  # start_game VARIABLE=VALUE...: the game in a window, its title shown
    (cd "$work/game" && exec env HOME="$work/home" KAVRIN_FRONTEND=window "$@" "$kavrin") > "$work/out" 2> "$work/err" &
    game_pid=$!
    wait_until 10 title_shows || { why_no_window; fail "no window named Kavrin showed the title"; }
    xdotool windowfocus --sync "$win" || fail "cannot focus the window"
}
# Why no window came: the game still running, or what it said when it ended.
why_no_window() {
    if kill -0 "$game_pid" 2> /dev/null; then
        echo "the game runs, its windows: $(xdotool search --all --pid "$game_pid" 2> /dev/null | xargs)" >&2
    else
        wait "$game_pid"
        echo "the game ended with status $?; its output: $(cat "$work/out")" >&2
        game_pid=
    fi
}
find_window() { win=$(xdotool search --all --pid "$game_pid" --name '^Kavrin( - |$)' 2> /dev/null | head -n1) && [ -n "$win" ]; }
title_area() { echo "$((480 * scale))x$((100 * scale))+$((80 * scale))+$((190 * scale))"; }
title_shows() { find_window && shows lit now "$(title_area)"; }
close_game() {
    "$wm_delete" "$win" || fail "cannot send WM_DELETE_WINDOW"
    wait "$game_pid"
    local status=$?
    game_pid=
    [ "$status" -eq 0 ] || fail "exit status $status after closing the window"
}

shot() { timeout 5 import -window "$win" "$work/$1.png" 2> /dev/null; }
shows() { shot now && "$@"; }
title() { xdotool getwindowname "$win"; }
cell() { echo "$((8 * scale))x$((16 * scale))+$(($1 * 8 * scale))+$(($2 * 16 * scale))"; }
# Whether a region of a picture (a file) is black, or of a screenshot (a name) is not.
dark_in() { [ "$(convert "$1" -crop "$2" +repage -format '%[max]' info:)" = 0 ]; }
lit() { ! dark_in "$work/$1.png" "$2"; }
# The number of pixels that differ between two pictures of the same size.
differ() { compare -metric AE "$1" "$2" null: 2>&1; }
colour_count() { convert "$work/$1.png" -unique-colors -format '%w' info:; }
# The only file in a folder, once there is one.
only_file() { local f=("$1"/*); [ "${#f[@]}" -eq 1 ] && [ -e "${f[0]}" ] && picture=${f[0]}; }

# -noreset: Xvfb resets whenever its last client leaves (a game closed, an
# xdotool or import done), and a client that connects during the reset is
# hung up on; on a loaded machine the next game's window could then not open
# ("x11 not available").
start_xvfb "$work" 1600x1200x24 -noreset || fail "no X server"

# ---- Screenshots ---------------------------------------------------------------

step "F12 at the title saves it as a PNG in KAVRIN_SCREENSHOTS and says so in the window's title"
start_game KAVRIN_SCREENSHOTS="$work/shots"
# The title waits for a key, and the window's title says so.
wait_until 5 eval '[ "$(title)" = "Kavrin - stiskni klávesu" ]' || fail "no cue at the title's key wait: $(title)"
xdotool key F12
wait_until 5 only_file "$work/shots" || fail "no screenshot in $work/shots"
wait_until 5 eval '[ "$(title)" = "Kavrin - snímek uložen: $picture" ]' || fail "window title: $(title)"
[[ $(basename "$picture") =~ ^kavrin-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "screenshot named $(basename "$picture")"
[ "$(identify -format '%m %wx%h' "$picture")" = "PNG 640x480" ] || fail "not a 640 x 480 PNG: $(identify "$picture")"
[ "$(differ "$picture" "$golden/title.png")" = 0 ] || fail "the screenshot is not the title screen"
convert "$work/now.png" -sample 50% "$work/window-title.png"
[ "$(differ "$picture" "$work/window-title.png")" = 0 ] || fail "the screenshot is not what the window shows"

step "F12 is no key for the game; the next key is, and gives the window its name back"
sleep 0.3
shows lit now "$(title_area)" || fail "F12 passed the title"
xdotool key k
wait_until 5 eval '[[ "$(title)" =~ ^Kavrin(\ -\ stiskni\ klávesu)?$ ]]' || fail "the window title stayed $(title)"
wait_until 5 shows lit now "$(cell 1 6)" || fail "the key after F12 did not pass the title"

step "a screenshot while a line is typed has no cursor; the window has one"
xdotool key k
underline="$((8 * scale))x$((2 * scale))+$((21 * 8 * scale))+$(((8 * 16 + 14) * scale))"
wait_until 10 shows lit now "$underline" || fail "no cursor after the sale prompt"
rm "$picture"
xdotool key F12
wait_until 5 only_file "$work/shots" || fail "no second screenshot"
wait_until 5 eval '[ "$(title)" = "Kavrin - snímek uložen: $picture" ]' || fail "window title: $(title)"
dark_in "$picture" 8x16+168+128 ||
    fail "the screenshot shows something in the cell of the cursor"
shot typing
convert "$work/typing.png" -sample 50% "$work/window-typing.png"
# Apart from the cursor's 8 x 2 pixels the screenshot is the window's picture.
[ "$(differ "$picture" "$work/window-typing.png")" = 16 ] || fail "screenshot and window differ beyond the cursor"

step "without KAVRIN_SCREENSHOTS, the pictures folder the XDG user directories name"
close_game
mkdir -p "$work/home/.config" "$work/home/Obrázky"
printf '# written by xdg-user-dirs-update\nXDG_PICTURES_DIR="$HOME/Obrázky"\n' > "$work/home/.config/user-dirs.dirs"
start_game
xdotool key F12
wait_until 5 only_file "$work/home/Obrázky" || fail "no screenshot in the pictures folder"
wait_until 5 eval '[ "$(title)" = "Kavrin - snímek uložen: $picture" ]' || fail "window title: $(title)"
[ "$(differ "$picture" "$golden/title.png")" = 0 ] || fail "the screenshot there is not the title screen"

# ---- Scaling ---------------------------------------------------------------------

step "smaller than the screen, the picture is scaled smoothly; at a whole scale it stays sharp"
xdotool windowsize "$win" 480 360
wait_until 5 eval '[ "$(xdotool getwindowgeometry "$win" | sed -n "s/.*Geometry: //p")" = 480x360 ]' ||
    fail "the window did not take 480 x 360"
wait_until 5 eval 'shot small && [ "$(colour_count small)" -gt 2 ]' ||
    fail "at 480 x 360 only $(colour_count small) colours: not smoothed"
xdotool windowsize "$win" 1280 960
wait_until 5 eval 'shot big && [ "$(colour_count big)" -eq 2 ]' || fail "at 1280 x 960 $(colour_count big) colours"
close_game

step "an English desktop: the window's cue, its F12 title and the failure's line are English"
rm -f "$work/home/Obrázky"/*
start_game LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= KAVRIN_LANG=
wait_until 5 eval '[ "$(title)" = "Kavrin - press a key" ]' || fail "English: no cue at the title's key wait: $(title)"
xdotool key F12
wait_until 5 only_file "$work/home/Obrázky" || fail "English: no screenshot in the pictures folder"
wait_until 5 eval '[ "$(title)" = "Kavrin - screenshot saved: $picture" ]' || fail "English: window title: $(title)"
close_game
# Screenshots asked for inside a file: no folder can be made there.
touch "$work/home/file"
start_game LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= KAVRIN_LANG= KAVRIN_SCREENSHOTS="$work/home/file/shots"
xdotool key F12
wait_until 5 eval '[ "$(title)" = "Kavrin - the screenshot could not be saved" ]' || fail "English: window title: $(title)"
grep -q "^kavrin: the screenshot was not saved: .*: Not a directory$" "$work/err" || fail "English: $(cat "$work/err")"
close_game
start_game LANG=cs_CZ.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= KAVRIN_LANG= KAVRIN_SCREENSHOTS="$work/home/file/shots"
xdotool key F12
wait_until 5 eval '[ "$(title)" = "Kavrin - snímek se nepodařilo uložit" ]' || fail "Czech: window title: $(title)"
grep -q "^kavrin: snímek se neuložil: .*: není to složka$" "$work/err" || fail "Czech: $(cat "$work/err")"
close_game

# ---- Continuing a game ----------------------------------------------------------------

step "a game recorded elsewhere and quit at the menu goes on in the window at that menu"
# Day 1 at a second without an event: 10 t sold, 10 pieces of food, then the quit.
printf 'kavrin-recording 1\nkey\nkey\nline 10\nclock 1767225646\nline 10\nline 10\nend 0\n' > "$work/game.rec"
start_game KAVRIN_RECORD="$work/game.rec" KAVRIN_REPLAY="$work/game.rec"
xdotool type --delay 20 '0'
xdotool key Return
wait_until 10 shows lit now 2x2+12+100 || fail "the chart did not follow the menu's answer"
xdotool key k
wait_until 5 shows lit now "$(cell 0 2)" || fail "day 2 did not come"
close_game
[ ! -s "$work/err" ] || fail "the game reported: $(cat "$work/err")"
expected='kavrin-recording 1\nkey\nkey\nline 10\nclock 1767225646\nline 10\nline 0\nkey\n'
[ "$(cat "$work/game.rec")" = "$(printf "$expected")" ] || fail "the recording is now: $(cat "$work/game.rec")"

# ---- The kept games offered at start -------------------------------------------------

games=$XDG_STATE_HOME/kavrin/games
# The run's screen before the title: its first line at row 3.
offer_shows() { find_window && shows lit now "$(cell 2 2)" && shows dark_in "$work/now.png" "$(title_area)"; }
start_offered() {  # start_offered OPTION...: the game in a window that offers first
    (cd "$work/game" && exec env HOME="$work/home" KAVRIN_OFFER=on KAVRIN_FRONTEND=window "$kavrin" "$@") \
        > "$work/out" 2> "$work/err" &
    game_pid=$!
    wait_until 10 offer_shows || { why_no_window; fail "no window showed the run's screen"; }
    xdotool windowfocus --sync "$win" || fail "cannot focus the window"
}

step "an unfinished game is offered before the title, and goes on from that screen at its menu"
rm -rf "$games"
mkdir -p "$games"
printf 'kavrin-recording 1\nbegan 1767225646\nfrontend window\nkey\nkey\nline 10\nclock 1767225646\nline 10\nline 10\nend 0\n' \
    > "$games/20260101-000046.rec"
start_offered
xdotool type --delay 20 '1'
xdotool key Return
# At the menu, where it was quit: its answer brings the chart.
wait_until 10 shows lit now "$(cell 0 8)" || fail "the menu did not come back"
xdotool type --delay 20 '0'
xdotool key Return
wait_until 10 shows lit now 2x2+12+100 || fail "the chart did not follow the menu's answer"
close_game
grep -qx 'line 0' "$games/20260101-000046.rec" || fail "the offered game was not continued: $(cat "$games"/*)"
[ "$(ls "$games" | wc -l)" -eq 1 ] || fail "the folder of games: $(ls "$games")"

step "--continue with nothing to continue says so on that screen, then a new game"
# Held, as by another run: the process that holds the lock is the one killed.
(exec 9>> "$games/20260101-000046.rec" && flock 9 && exec sleep 60) > /dev/null 2>&1 &
holder=$!
wait_until 5 eval '! flock -n "$games/20260101-000046.rec" true' || fail "the game was not held"
start_offered --continue
xdotool key k
wait_until 10 title_shows || fail "no title after the note"
close_game
kill "$holder"
wait "$holder" 2> /dev/null
[ ! -s "$work/err" ] || fail "the game reported: $(cat "$work/err")"

# ---- Watching -------------------------------------------------------------------------

step "watching says so in the window's title, then that the watching ended, until a key"
(cd "$work/game" && exec env HOME="$work/home" KAVRIN_FRONTEND=window "$kavrin" --watch="$work/game.rec" --speed=20) \
    > "$work/out" 2> "$work/err" &
game_pid=$!
wait_until 10 find_window || { why_no_window; fail "no window to watch in"; }
wait_until 10 eval '[ "$(title)" = "Kavrin - přehrává se nahraná hra, Esc nebo q zastaví" ]' ||
    fail "no watching note in the title: $(title)"
wait_until 20 eval '[ "$(title)" = "Kavrin - přehrávání skončilo, klávesa zavře" ]' ||
    fail "no end of watching in the title: $(title)"
kill -0 "$game_pid" 2> /dev/null || fail "the window went before a key"
xdotool windowfocus --sync "$win" || fail "cannot focus the window"
xdotool key k
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "exit status $status after watching"

echo "window comforts passed"
