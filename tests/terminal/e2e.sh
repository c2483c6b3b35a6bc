#!/bin/bash
# The real game in a real terminal: tmux on a private server socket, with no
# display, keys sent with send-keys, the screen read with capture-pane (-e
# for its colours). Every wait polls the pane with a time limit.
#
#   terminal/e2e.sh KAVRIN GAME_FOLDER
#
# Exits 77 (skipped) when tmux or libfaketime is not installed.
set -u
source "$(dirname "$0")/../e2e/wait_for.sh"
kavrin=$(realpath "$1")
game=$(realpath "$2")

here=$(dirname "$(dirname "$(realpath "$0")")")

if ! command -v tmux > /dev/null; then
    echo "skipped: tmux is not installed (Debian package tmux)"
    exit 77
fi
"$here/with_clock.sh" +0 true || { echo "skipped: no libfaketime"; exit 77; }

work=$(mktemp -d)
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"  # kept games and scores: the test's own
# Every session: a terminal that says it has 256 colours.
printf 'set-option -g default-terminal tmux-256color\n' > "$work/tmux.conf"
# Each game gets a server of its own: one that is shutting down could still
# answer on a socket used again.
server=0
tmux_() { tmux -S "$work/tmux.$server" -f "$work/tmux.conf" "$@"; }
new_server() {
    tmux_ kill-server 2> /dev/null
    server=$((server + 1))
}
cleanup() {
    end_servers_and_clocks "$here/with_clock.sh"
    rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8
export KAVRIN_OFFER=off  # every game here begins at its title
unset KAVRIN_FRONTEND KAVRIN_COLORS COLORTERM DISPLAY WAYLAND_DISPLAY

began=${EPOCHREALTIME/[.,]/}
step() { printf -- '--- %5.1f s  %s\n' "$(((${EPOCHREALTIME/[.,]/} - began) / 1000))e-3" "$*"; }
fail() {
    echo "FAIL: $*" >&2
    if [ -S "$work/tmux.$server" ]; then
        echo "--- the pane:" >&2
        tmux_ capture-pane -p -t kavrin >&2 2> /dev/null
    fi
    [ -s "$work/err" ] && { echo "--- the game's standard error:" >&2; cat "$work/err" >&2; }
    exit 1
}

# The game folder without its introduction, for the runs that only need to
# get past it quickly.
cp -r "$game" "$work/quick"
rm -f "$work/quick/kavint.txt"

# A clock that stands still at a second whose reseed brings a quiet day, so
# that every run goes the same way however slowly it is played; the steady
# clock the pauses are timed by keeps running. The game is the clock's only
# process, with no other between it and the test's signals; many of its
# games end by a signal, so what libfaketime leaves of each is removed at the
# end (see with_clock.sh).
clock=(env FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC "$here/with_clock.sh" '2026-01-01 00:00:46')
export WITH_CLOCK_PIDS=$work/clock.pids

# The pane runs the game under a shell that notes how it ended, and how the
# terminal was left, then stays open to be looked at.
cat > "$work/pane.sh" << 'EOF'
#!/bin/bash
work=$1
folder=$2
shift 2
cd "$folder" || exit 1
sh -c 'echo $$ > "$0/pid"; exec "$@"' "$work" "$@" 2> "$work/err"
echo $? > "$work/status.new"
stty -a > "$work/stty"
mv "$work/status.new" "$work/status"
exec cat > /dev/null
EOF
chmod +x "$work/pane.sh"

# start FOLDER WIDTHxHEIGHT ENV... OPTION...: the game in a fresh pane of that
# size, with no display, the given environment and options (those that begin
# with --).
start() {
    local folder=$1 size=$2
    shift 2
    local variables=() options=()
    for a in "$@"; do
        if [[ $a == --* ]]; then options+=("$a"); else variables+=("$a"); fi
    done
    new_server
    rm -f "$work/pid" "$work/status" "$work/stty" "$work/err"
    tmux_ new-session -d -s kavrin -x "${size%x*}" -y "${size#*x}" \
        "$work/pane.sh" "$work" "$folder" env "${variables[@]}" "${clock[@]}" "$kavrin" "${options[@]}" ||
        fail "tmux did not start"
    wait_for 10 "the game to start" test -s "$work/pid"
    pid=$(cat "$work/pid")
}

pane() { tmux_ capture-pane -p -t kavrin; }
pane_colours() { tmux_ capture-pane -p -e -t kavrin; }
row() { pane | sed -n "$1p"; }
pane_says() { tmux_ display-message -p -t kavrin "$1"; }
keys() { tmux_ send-keys -t kavrin "$@"; }

braille='[\x{2801}-\x{28FF}]'  # for grep -P
rows_have() { pane | sed -n "$1,$2p" | grep -qP "$3"; }
row_is() { [ "$(row "$1" | sed 's/ *$//')" = "$2" ]; }
# The stroked texts are words in the pane, centred where the game centres them.
title_shows() { row_is 15 "                              Kavrin      Druvelo."; }
shows() { pane | grep -qF -- "$1"; }
ended() { [ -s "$work/status" ]; }
status() { cat "$work/status"; }

# The terminal as the shell had it: main screen, cursor shown, and the
# line discipline echoing and editing lines, with flow control, again.
expect_restored() {
    local how=$1
    [ "$(pane_says '#{alternate_on}')" = 0 ] || fail "$how: still on the alternate screen"
    [ "$(pane_says '#{cursor_flag}')" = 1 ] || fail "$how: the cursor is hidden"
    grep -qw -- '-echo' "$work/stty" && fail "$how: echo is off"
    grep -qw -- '-icanon' "$work/stty" && fail "$how: canonical mode is off"
    grep -qw 'echo' "$work/stty" && grep -qw 'icanon' "$work/stty" || fail "$how: stty shows no echo or icanon"
    grep -qw 'ixon' "$work/stty" && ! grep -qw -- '-ixon' "$work/stty" || fail "$how: flow control is off"
}

# ---- A game, as a player on a server without a desktop plays it ----------------

step "title"
start "$game" 80x30
wait_for 10 "the title" title_shows
[ "$(pane_says '#{alternate_on}')" = 1 ] || fail "the game is not on the alternate screen"
[ "$(pane_says '#{cursor_flag}')" = 0 ] || fail "the cursor shows at the title"
[ "$(pane | grep -c '[^ ]')" -eq 1 ] || fail "the title screen has more than the title"
pane_colours | grep -qP '\e\[1m\e\[38;5;231mKavrin' || fail "the title is not bold white"

step "a key without Enter (Ctrl-S: a key, not a freeze); the introduction; a key during its pauses stays queued"
keys C-s
wait_for 10 "the welcome" row_is 3 "      Vítejte v nové textově obchodní hře Kavrin"
keys k
wait_for 20 "the first day" shows "Kolik surovin prodáš:"

step "the report reads as the plain transcript does"
printf 'kk' > "$work/in"
(cd "$game" && KAVRIN_FRONTEND=plain "${clock[@]}" "$kavrin" < "$work/in" > "$work/plain" 2> /dev/null)
# The text after the last clear, one row per line.
tr '\f' '\n' < "$work/plain" | awk '/^______ Druvelo/ { n = 0 } { line[++n] = $0 } END { for (i = 1; i <= n; i++) print line[i] }' > "$work/report"
[ "$(wc -l < "$work/report")" -ge 8 ] || fail "the plain transcript has no report: $(cat "$work/plain")"
pane | head -n "$(wc -l < "$work/report")" | sed 's/ *$//' > "$work/report.pane"
diff "$work/report" "$work/report.pane" > "$work/report.diff" || fail "the report differs from plain text: $(cat "$work/report.diff")"

step "a sale typed with Backspace, where it is typed"
[ "$(pane_says '#{cursor_flag}')" = 1 ] || fail "no cursor at the prompt"
[ "$(pane_says '#{cursor_x},#{cursor_y}')" = "21,8" ] || fail "the cursor is not after the prompt"
keys 1 2 BSpace
wait_for 5 "the typed 1" row_is 9 "Kolik surovin prodáš:1"
keys 0
wait_for 5 "the typed 10" row_is 9 "Kolik surovin prodáš:10"
[ "$(pane_says '#{cursor_x},#{cursor_y}')" = "23,8" ] || fail "the cursor is not after the typed sale"
keys Enter
wait_for 5 "the food prompt" shows "Kolik koupiš jídla"
keys 1 0 Enter
wait_for 5 "the menu" shows "10-Konec hry bez skore."
keys 0 Enter

step "the first day's chart"
wait_for 5 "the chart's lines" rows_have 4 4 "^$braille$braille( |$)"
rows_have 1 3 "[^ ]" && fail "the chart has something above its fourth row"
for r in $(seq 4 9); do row "$r" | grep -qP "^$braille$braille" || fail "row $r does not start with the chart's lines"; done
[ "$(pane_says '#{cursor_flag}')" = 0 ] || fail "the cursor shows at the chart"
# The legend in words, centred on x = 300 in the rows of y = 200, 250 and
# 300, bold in the colours of their lines.
row_is 13 "                                  Jídlo \$" || fail "no food price legend: $(row 13)"
row_is 16 "                                 Suroviny \$" || fail "no ore price legend: $(row 16)"
row_is 19 "                                  Horníci" || fail "no miners legend: $(row 19)"
pane_colours | grep -qP '\e\[1m\e\[38;5;34mJ' || fail "the food price legend is not bold green"
pane_colours | grep -qP '\e\[1m\e\[38;5;63mSuroviny' || fail "the ore price legend is not bold blue"
pane_colours | grep -qP '\e\[1m\e\[38;5;231mHorn' || fail "the miners legend is not bold white"

step "resized while a line is half typed"
keys k
wait_for 5 "the second day" row_is 3 "Je 2 den."
keys 5
wait_for 5 "the typed 5" row_is 9 "Kolik surovin prodáš:5"
tmux_ resize-window -t kavrin -x 60 -y 20
wait_for 5 "the size message" shows "80 x 30"
row 11 | grep -q "Kavrin potřebuje 80 x 30, tento má 60 x 20\." ||
    fail "the size message does not say the size it has, in Czech: $(row 11)"
[ "$(pane | grep -c '[^ ]')" -eq 1 ] || fail "more than one line while too small"
[ "$(pane | grep -n '[^ ]' | cut -d: -f1)" -eq 11 ] || fail "the size message is not in the middle row"
keys 7  # typed at a screen that cannot be seen: it does not count
tmux_ resize-window -t kavrin -x 100 -y 40
wait_for 5 "the screen centred" row_is 8 "          Je 2 den."
row 14 | grep -q '^          Kolik surovin prodáš:5 *$' || fail "the half-typed line did not come back"
[ "$(pane_says '#{cursor_x},#{cursor_y}')" = "32,13" ] || fail "the cursor is not after the half-typed line"
[ "$(pane_says '#{cursor_flag}')" = 1 ] || fail "no cursor at the half-typed line"
tmux_ resize-window -t kavrin -x 80 -y 30
wait_for 5 "the screen back at 80 x 30" row_is 3 "Je 2 den."

step "a lost game and its caption"
keys BSpace 0 Enter
wait_for 5 "the food prompt" shows "Kolik koupiš jídla"
keys 0 Enter
wait_for 10 "the summary" shows "Tvé skore je"
keys k
caption_shows() { row_is 7 "                                 Konec hry!"; }
wait_for 5 "the caption" caption_shows
# 256 colours, as tmux-256color says: yellow is the cube's 255, 255, 95.
pane_colours | grep -qP '\e\[1m\e\[38;5;227mKonec' || fail "the caption is not bold yellow"
keys k
wait_for 5 "the scores" shows "Nejlepší skóre"
shows "1. místo" || fail "no place on the scores' screen"
keys k
wait_for 5 "the end" ended
[ "$(status)" = 0 ] || fail "game over: status $(status)"
expect_restored "game over"
[ -s "$work/err" ] && fail "the game wrote to standard error"

# ---- Colours ------------------------------------------------------------------------

lose=(k k 0 Enter 0 Enter k)  # to the caption, typed ahead through every wait
caption_in() {  # caption_in CODE TERM ENV...: the caption's colour code
    local code=$1 term=$2
    shift 2
    start "$work/quick" 80x30 TERM="$term" KAVRIN_FRONTEND=terminal "$@"
    wait_for 10 "the title" title_shows
    keys "${lose[@]}"
    wait_for 20 "the caption" caption_shows
    pane_colours | sed -n 7p | grep -qP "${code}Konec" || fail "$*: the caption is not in $(printf '%q' "$code")"
    keys k
    wait_for 5 "the scores" shows "Nejlepší skóre"
    keys k
    wait_for 5 "the end" ended
}
step "colours: 24 bits asked for"
caption_in '\e\[1m\e\[38;2;255;255;85m' tmux-256color KAVRIN_COLORS=24bit
step "colours: 24 bits, as COLORTERM says"
caption_in '\e\[1m\e\[38;2;255;255;85m' tmux-256color COLORTERM=truecolor
step "colours: 16, on a terminal of 8 (bright is bold)"
caption_in '\e\[1m\e\[33m' screen
grep -q 'není 16, 256 ani 24bit' "$work/err" && fail "a good KAVRIN_COLORS was refused"
step "colours: a KAVRIN_COLORS that means nothing is said so, and the guess plays"
start "$work/quick" 80x30 KAVRIN_FRONTEND=terminal KAVRIN_COLORS=lots
wait_for 10 "the title" title_shows
kill -s TERM "$pid"
wait_for 10 "the end" ended
grep -q 'KAVRIN_COLORS=lots není 16, 256 ani 24bit' "$work/err" || fail "no word about KAVRIN_COLORS=lots"

# ---- An English desktop ---------------------------------------------------------

step "an English desktop: the size message, the scores and the place line in English"
start "$work/quick" 80x30 KAVRIN_FRONTEND=terminal LC_ALL= LC_MESSAGES=en_US.UTF-8 LANG=C.UTF-8
wait_for 10 "the title" title_shows
tmux_ resize-window -t kavrin -x 60 -y 20
wait_for 5 "the size message" shows "80 x 30"
row 11 | grep -q "Kavrin needs a terminal of 80 x 30, this one has 60 x 20\\." ||
    fail "the size message is not in English: $(row 11)"
tmux_ resize-window -t kavrin -x 80 -y 30
wait_for 5 "the title again" title_shows
keys "${lose[@]}"
wait_for 20 "the caption" shows "Game over!"
keys k
wait_for 5 "the scores" shows "Best scores"
pane | grep -q '[áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ]' && fail "a Czech letter on the English scores' screen"
keys k
wait_for 5 "the end" ended
wait_for 5 "the place line" shows "Score 10: place "
pane | grep -q '[áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ]' && fail "a Czech letter in the English place line"
[ -s "$work/err" ] && fail "the English game wrote to standard error"

# ---- A terminal that is not UTF-8 -------------------------------------------------

step "ASCII"
start "$game" 80x30 LC_ALL=C KAVRIN_FRONTEND=terminal
wait_for 10 "the title in ASCII" title_shows
rows_have 1 30 '[^\x20-\x7e]' && fail "not ASCII: $(pane | grep -P '[^\x20-\x7e]' | head -n1)"
keys k
wait_for 10 "the welcome" row_is 3 "      Vitejte v nove textove obchodni hre Kavrin"
# Ended while its terminal is there: a sanitized game whose terminal went
# has hung in the leak checker at its exit, spinning on after the test.
kill -s TERM "$pid"
wait_for 10 "the end of the ASCII game" ended
tmux_ kill-server

# ---- Every way out restores the terminal ----------------------------------------

at_title() {
    start "$work/quick" 80x30 KAVRIN_FRONTEND=terminal "$@"
    wait_for 10 "the title" title_shows
}
# A few of each kind; the unit tests go through all of them.
for way in TERM HUP INT USR1 PIPE; do
    step "SIG$way"
    at_title
    if [ "$way" = INT ]; then keys C-c; else kill -s "$way" "$pid"; fi
    wait_for 10 "the end after SIG$way" ended
    expected=$((128 + $(kill -l "$way")))
    [ "$(status)" = "$expected" ] || fail "SIG$way: status $(status), expected $expected"
    expect_restored "SIG$way"
done
for way in SEGV ABRT TRAP; do
    step "a crash: SIG$way"
    at_title
    kill -s "$way" "$pid"
    wait_for 10 "the end after SIG$way" ended
    # A sanitizer reports a SIGSEGV its own way.
    if [ "$way" = SEGV ]; then
        [ "$(status)" != 0 ] || fail "SIG$way: status 0"
    else
        [ "$(status)" = $((128 + $(kill -l "$way"))) ] || fail "SIG$way: status $(status)"
    fi
    expect_restored "SIG$way"
done

step "end of input while typing a line"
# Without the leak checker, whose stop-the-world has hung at the exit of a
# game its closed terminal orphaned (the kept games' test met it).
start "$work/quick" 80x30 KAVRIN_FRONTEND=terminal "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
wait_for 10 "the title" title_shows
keys k k 4
wait_for 10 "the typed 4" shows "prodáš:4"
tmux_ kill-server  # the terminal goes: a hang-up, and nobody left to note the status
wait_for 10 "the end after the hang-up" bash -c "! kill -0 $pid"

step "SIGTSTP where no shell can stop the game: it goes on"
at_title
keys k k
wait_for 10 "the report" shows "Kolik surovin prodáš:"
keys 3
wait_for 5 "the typed 3" shows "prodáš:3"
kill -s TSTP "$pid"
keys 0 Enter
wait_for 5 "the food prompt after SIGTSTP" shows "Kolik koupiš jídla"
[ "$(pane_says '#{alternate_on}')" = 1 ] || fail "not on the alternate screen after SIGTSTP"
kill -s TERM "$pid"
wait_for 10 "the end" ended

step "Ctrl-Z in a shell, then fg"
new_server
rm -f "$work/status" "$work/stty" "$work/err"
tmux_ new-session -d -s kavrin -x 80 -y 30 "env PS1='$ ' bash --norc --noprofile -i" || fail "tmux did not start"
wait_for 5 "the shell's prompt" shows '$'
game_command=$(printf '%q ' "${clock[@]}" KAVRIN_FRONTEND=terminal "$kavrin")
keys -l "cd $(printf '%q' "$work/quick") && $game_command 2> $(printf '%q' "$work/err")"
keys Enter
wait_for 10 "the title" title_shows
keys k k
wait_for 10 "the report" shows "Kolik surovin prodáš:"
keys 3
wait_for 5 "the typed 3" shows "prodáš:3"
keys C-z
wait_for 5 "the shell's report of the stop" shows "Stopped"
expect_terminal() {  # expect_terminal HOW: runs stty at the shell's prompt, then checks
    rm -f "$work/stty"
    keys -l "stty -a > $(printf '%q' "$work/stty")"
    keys Enter
    wait_for 5 "stty" test -s "$work/stty"
    expect_restored "$1"
}
expect_terminal "suspended"
keys -l fg
keys Enter
wait_for 5 "the screen back after fg" row_is 9 "Kolik surovin prodáš:3"
[ "$(pane_says '#{alternate_on}')" = 1 ] || fail "resumed: not on the alternate screen"
[ "$(pane_says '#{cursor_x},#{cursor_y}')" = "22,8" ] || fail "resumed: the cursor is not after the typed 3"
keys 0 Enter
wait_for 5 "the food prompt after fg" shows "Kolik koupiš jídla"
keys C-c
on_main_screen() { [ "$(pane_says '#{alternate_on}')" = 0 ]; }
wait_for 10 "the end after Ctrl-C" on_main_screen
keys -l "echo \$? > $(printf '%q' "$work/status")"
keys Enter
wait_for 5 "the status" ended
[ "$(status)" = 130 ] || fail "Ctrl-C after fg: status $(status)"
expect_terminal "Ctrl-C after fg"

# ---- Continuing a recorded game ---------------------------------------------------

step "continued, the pane is the one the game had when it was left"
start "$work/quick" 80x30 KAVRIN_FRONTEND=terminal KAVRIN_RECORD="$work/left.rec"
wait_for 10 "the title" title_shows
keys k k
wait_for 10 "the report" shows "Kolik surovin prodáš:"
keys 1 0 Enter
wait_for 5 "the food prompt" shows "Kolik koupiš jídla"
keys 1 0 Enter
wait_for 5 "the menu" shows "10-Konec hry bez skore."
keys 0 Enter
wait_for 5 "the chart" rows_have 4 4 "^$braille$braille( |$)"
keys k 5
wait_for 5 "day 2 with a sale half typed" row_is 9 "Kolik surovin prodáš:5"
keys BSpace
wait_for 5 "the typed 5 taken back" row_is 9 "Kolik surovin prodáš:"
pane_colours > "$work/left.pane"
left_cursor=$(pane_says '#{cursor_flag} #{cursor_x},#{cursor_y}')
kill -s TERM "$pid"
wait_for 10 "the end" ended
cp "$work/left.rec" "$work/continued.rec"
start "$work/quick" 80x30 KAVRIN_FRONTEND=terminal KAVRIN_RECORD="$work/continued.rec" KAVRIN_REPLAY="$work/continued.rec"
wait_for 10 "day 2's sale" row_is 9 "Kolik surovin prodáš:"
pane_colours > "$work/continued.pane"
diff "$work/left.pane" "$work/continued.pane" > "$work/pane.diff" || fail "the continued pane differs: $(head -c 2000 "$work/pane.diff")"
[ "$(pane_says '#{cursor_flag} #{cursor_x},#{cursor_y}')" = "$left_cursor" ] ||
    fail "cursor $(pane_says '#{cursor_flag} #{cursor_x},#{cursor_y}'), when left $left_cursor"
kill -s TERM "$pid"
wait_for 10 "the end" ended
cmp -s "$work/left.rec" "$work/continued.rec" || fail "continuing and leaving at once changed the recording"

step "watched, the row below the screen says so, and then that the watching ended, until a key"
start "$work/quick" 80x31 KAVRIN_FRONTEND=terminal --watch="$work/left.rec" --speed=20
wait_for 10 "the watching note" row_is 31 "                  Přehrává se nahraná hra: Esc nebo q zastaví"
wait_for 20 "the end of watching" row_is 31 "                       Přehrávání skončilo: klávesa zavře"
shows "Kolik surovin prodáš:" || fail "the screen the recording ends at is not shown"
ended && fail "the watching ended before the key"
keys k
wait_for 10 "the end" ended
[ "$(status)" = 0 ] || fail "after watching: status $(status)"
expect_restored "after watching"
step "watching stopped with Esc ends there, saying nothing more"
start "$work/quick" 80x31 KAVRIN_FRONTEND=terminal --watch="$work/left.rec"
wait_for 10 "the watching note" row_is 31 "                  Přehrává se nahraná hra: Esc nebo q zastaví"
keys Escape
wait_for 10 "the end" ended
[ "$(status)" = 0 ] || fail "after Esc: status $(status)"
cmp -s "$work/left.rec" "$work/continued.rec" || fail "watching changed the recording"

step "SIGTERM during a long replay ends the game there, the recording as it was"
# Seventy thousand days, which a replay takes seconds for.
"$(dirname "$0")/../e2e/long_recording.sh" 70000 > "$work/long.rec"
cp "$work/long.rec" "$work/long-continued.rec"
start "$work/quick" 80x30 KAVRIN_FRONTEND=terminal KAVRIN_EXIT_AFTER_FIRST_FRAME=1 \
    KAVRIN_RECORD="$work/long-continued.rec" KAVRIN_REPLAY="$work/long-continued.rec"
on_alternate_screen() { [ "$(pane_says '#{alternate_on}')" = 1 ]; }
wait_for 10 "the terminal taken for the replay" on_alternate_screen
kill -s TERM "$pid"
wait_for 10 "the end after SIGTERM" ended
[ "$(status)" = 143 ] || fail "SIGTERM during the replay: status $(status)"
grep -q 'first frame' "$work/err" && fail "the replay went on to the end after SIGTERM"
expect_restored "SIGTERM during the replay"
cmp -s "$work/long.rec" "$work/long-continued.rec" || fail "SIGTERM during the replay changed the recording"

# ---- Which front end plays --------------------------------------------------------

step "TERM=dumb keeps plain text"
start "$work/quick" 80x30 TERM=dumb
wait_for 10 "the plain title" row_is 1 "Kavrin      Druvelo."
kill -s TERM "$pid"
wait_for 10 "the end" ended

step "all checks passed"
