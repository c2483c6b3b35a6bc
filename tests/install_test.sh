#!/bin/bash
# The installed game: cmake --install into a temporary DESTDIR, then the
# installed command plays from other folders, the installed tree moved
# elsewhere still plays, and what the desktop reads passes its validators.
#
#   install_test.sh BUILD_DIR [window] [play-build]
#
# With play-build, BUILD_DIR is installed as the README says after
# ./play.sh: cmake --install BUILD --prefix DIR. ./play.sh and ./test.sh
# build the same folder with the same flags, so this is the install of what
# ./play.sh built, without building it all again.
set -u
build=$(realpath "$1")
window=no
play_build=no
for option in "${@:2}"; do
    case $option in
    window) window=yes ;;
    play-build) play_build=yes ;;
    *) echo "unknown option $option"; exit 2 ;;
    esac
done
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"  # kept games and scores: the test's own
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$here/installed_game.sh"

for tool in desktop-file-validate appstreamcli man; do
    command -v "$tool" > /dev/null || { echo "$tool is needed (see scripts/packages.sh)"; exit 1; }
done

if [ "$play_build" = yes ]; then
    cmake --install "$build" --prefix "$work/root/usr" > "$work/install.log" 2>&1 ||
        { cat "$work/install.log"; echo "FAIL: cmake --install after the build of ./play.sh"; exit 1; }
else
    DESTDIR=$work/root cmake --install "$build" --prefix /usr > "$work/install.log" 2>&1 ||
        { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
fi
usr=$work/root/usr
for f in bin/kavrin share/kavrin/kavint.txt share/kavrin/VTIPY.TXT share/kavrin/EGAVGA.BGI \
    share/kavrin/TRIP.CHR share/kavrin/HERSHEY-FONTS.txt share/doc/kavrin/LICENSE share/doc/kavrin/README.md \
    share/doc/kavrin/NOT-BUGS.md share/man/man6/kavrin.6.gz share/man/cs/man6/kavrin.6.gz \
    share/bash-completion/completions/kavrin; do
    [ -f "$usr/$f" ] || fail "not installed: $f"
done

# A scripted day from a folder that holds none of the game's files.
mkdir "$work/elsewhere"
plays_a_day "$usr/bin/kavrin" "$work/elsewhere" "installed"

if [ "$window" = yes ]; then
    ls "$usr"/lib*/kavrin/kavrin-window.so "$usr"/lib/*/kavrin/kavrin-window.so > "$work/modules" 2> /dev/null
    [ -s "$work/modules" ] || fail "the window's module is not installed"
    opens_window "$usr/bin/kavrin" "installed"
fi

# The desktop entry's command and its action, run as a desktop runs them:
# the action continues the unfinished game in the window, and says so when
# there is none.
desktop=$(ls "$usr"/share/applications/*.desktop | head -n 1)
exec_line() { sed -n "/^\[$1\]/,/^\[/s/^Exec=kavrin //p" "$desktop"; }
[ "$(exec_line 'Desktop Entry')" = "--frontend=window" ] || fail "desktop entry: Exec=$(exec_line 'Desktop Entry')"
action=$(exec_line 'Desktop Action continue')
[ "$action" = "--frontend=window --continue" ] || fail "desktop action: Exec=$action"
grep -q '^Name\[cs\]=Pokračovat v rozehrané hře$' "$desktop" || fail "desktop action: its Czech name"
# With nothing to continue, the window says so on its screen (which
# window/comforts.sh reads) and a new game begins; standard error, which a
# menu launch never shows, is not where it is said. From the shell, it is.
# shellcheck disable=SC2086
"$usr/bin/kavrin" --frontend=plain --continue < /dev/null > "$work/out" 2> "$work/err"
[ $? -eq 4 ] && grep -qE 'no unfinished game|není rozehraná hra' "$work/err" || fail "--continue with no game: $(cat "$work/err")"
if [ "$window" = window ]; then
    # shellcheck disable=SC2086
    (cd "$work/elsewhere" && KAVRIN_EXIT_AFTER_FIRST_FRAME=1 timeout 60 "$usr/bin/kavrin" $action \
        < /dev/null > "$work/out" 2> "$work/err")
    [ $? -eq 0 ] && grep -q '^first frame presented' "$work/err" && ! grep -qE 'no unfinished|není rozehraná' "$work/err" ||
        fail "desktop action with no game: $(cat "$work/err")"

    mkdir -p "$XDG_STATE_HOME/kavrin/games"
    # A game left at its menu.
    printf 'kk5\n10\n' | KAVRIN_FRONTEND=plain "$usr/bin/kavrin" --record="$XDG_STATE_HOME/kavrin/games/20260101-000046.rec" \
        > /dev/null 2>&1
    # shellcheck disable=SC2086
    (cd "$work/elsewhere" && KAVRIN_EXIT_AFTER_FIRST_FRAME=1 timeout 60 "$usr/bin/kavrin" $action \
        < /dev/null > "$work/out" 2> "$work/err")
    [ $? -eq 0 ] && grep -q '^first frame presented' "$work/err" || fail "desktop action: $(cat "$work/err")"
fi

# Completion for bash, as bash-completion loads it.
completions=$(bash -c '
    source /usr/share/bash-completion/bash_completion 2> /dev/null || exit 3
    source "$1"
    complete_line() {
        COMP_LINE=$1 COMP_POINT=${#1}
        read -ra COMP_WORDS <<< "$1"
        [[ $1 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _kavrin kavrin "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        echo "${COMPREPLY[*]}"
    }
    complete_line "kavrin --con"
    complete_line "kavrin --frontend=t"
    complete_line "kavrin --s"
' bash "$usr/share/bash-completion/completions/kavrin")
case $? in
0) [ "$completions" = $'--continue\nterminal\n--scores --speed=' ] || fail "bash completion: $completions" ;;
3) echo "bash-completion is not installed: its completion is not tried" ;;
*) fail "bash completion: status $?" ;;
esac

# The whole tree moved: the command still finds its files beside itself.
mkdir "$work/moved"
mv "$work/root/usr" "$work/moved/opt"
plays_a_day "$work/moved/opt/bin/kavrin" "$work/elsewhere" "moved"
mv "$work/moved/opt" "$work/root/usr"

# Started in a folder of its own files, the game uses those.
mkdir "$work/own"
cp "$usr/share/kavrin/EGAVGA.BGI" "$work/own/"
printf 'A folder of my own.\n' > "$work/own/kavint.txt"
play "$usr/bin/kavrin" "$work/own" 'kk'
[ "$status" -eq 0 ] || fail "own folder: status $status"
grep -q 'A folder of my own.' "$work/out" || fail "own folder: its introduction was not shown"
grep -qF "$(first_intro_line "$usr/share/kavrin")" "$work/out" && fail "own folder: the installed introduction was shown"

# The desktop entry, the metadata and the manual pages.
for desktop in "$usr"/share/applications/*.desktop; do
    desktop-file-validate "$desktop" > "$work/v" 2>&1 || { cat "$work/v"; fail "desktop-file-validate $desktop"; }
    grep -q '^Categories=Game;Simulation;$' "$desktop" || fail "desktop entry: categories"
    grep -q '^Name\[cs\]=\|^Comment\[cs\]=' "$desktop" || fail "desktop entry: no Czech name or comment"
    id=$(basename "$desktop" .desktop)
    for size in 16 32 48 64 128 256; do
        icon=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
        file "$icon" 2> /dev/null | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
            fail "icon $size x $size: $(file "$icon" 2>&1)"
    done
    [ -f "$usr/share/metainfo/$id.metainfo.xml" ] || fail "no metadata named like the desktop entry $id"
done
ls "$usr"/share/applications/*.desktop > /dev/null 2>&1 || fail "no desktop entry"
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml > "$work/v" 2>&1 ||
    { cat "$work/v"; fail "appstreamcli validate"; }
appstreamcli validate-tree --no-net "$work/root" > "$work/v" 2>&1 || { cat "$work/v"; fail "appstreamcli validate-tree"; }
grep -q 'xml:lang="cs"' "$usr"/share/metainfo/*.metainfo.xml || fail "metadata: no Czech text"
# The screenshots it names are the ones the build made, to be published.
for shot in $(sed -n 's|.*<image[^>]*>.*/\([^/<]*\)</image>.*|\1|p' "$usr"/share/metainfo/*.metainfo.xml); do
    file "$build/packaging/screenshots/$shot" 2> /dev/null | grep -q 'PNG image data, 640 x 480' ||
        fail "screenshot $shot was not made"
done
grep -q '<screenshot type="default">' "$usr"/share/metainfo/*.metainfo.xml || fail "metadata: no screenshot"
for page in "$usr/share/man/man6/kavrin.6.gz" "$usr/share/man/cs/man6/kavrin.6.gz"; do
    # What lintian runs: every warning of groff and man counts.
    LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" > "$work/man" 2> "$work/v"
    [ $? -eq 0 ] && [ ! -s "$work/v" ] || { cat "$work/v"; fail "man -l $page"; }
    for section in KAVRIN_FRONTEND EGAVGA.BGI window plain Enter XDG_STATE_HOME XDG_DATA_HOME; do
        grep -q -- "$section" "$work/man" || fail "$page does not mention $section"
    done
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "install: all checks passed"
