#!/bin/sh
# The language chosen at the real program: KAVRIN_LANG=en (or --lang=en) plays the game in
# English through a pipe, a recording made so notes its language and
# replays in English without the variable, and an unknown language is
# refused with the known ones. The clock comes from recordings where the
# day's event matters, so no clock has to be faked.
set -u
. "$(dirname "$0")/program_test.sh"

# The game folder with a one-line English introduction, so as not to sit
# through the real one.
mkdir "$work/game"
cp "$game"/*.BGI "$game"/*.TXT "$work/game/"
printf 'Quickly.' > "$work/game/kavint.en.txt"
run() {  # run INPUT [VARIABLE=VALUE...]: a plain game in the folder; sets status
    input=$1
    shift
    printf "$input" > "$work/in"
    (cd "$work/game" && env KAVRIN_FRONTEND=plain "$@" timeout 60 "$kavrin" < "$work/in" > "$work/out" 2> "$work/err")
    status=$?
}
only_ascii() {  # only_ascii WHAT: the output holds nothing but ASCII
    other=$(LC_ALL=C tr -d '\n\f\040-\176' < "$work/out")
    [ -z "$other" ] || fail "$1: characters other than ASCII: $other"
}

# The first day in English, up to the sale; what follows is the clock's.
run 'kk0\n' KAVRIN_LANG=en "KAVRIN_RECORD=$work/day.rec"
[ "$status" -eq 0 ] || fail "English game: status $status"
grep -q 'Quickly\.' "$work/out" || fail "English game: its own introduction"
grep -q '^Day 1\.$' "$work/out" || fail "English game: the day"
grep -q '^In stock: 10 t of ore and 0 pcs of food\.$' "$work/out" || fail "English game: the report"
only_ascii "English game"
[ -s "$work/err" ] && fail "English game: wrote to standard error: $(cat "$work/err")"
[ "$(sed -n 2p "$work/day.rec")" = "language en" ] || fail "recording: no language line"

# Replayed without the variable, by a Czech player: in English again, and the
# player is told why, in Czech.
run '' "KAVRIN_REPLAY=$work/day.rec" LANGUAGE= LC_ALL= LC_MESSAGES= LANG=C.UTF-8
grep -q '^How many tons of ore will you sell:' "$work/out" || fail "replay: not in English"
grep -q 'nahrána v jazyce „en“' "$work/err" || fail "replay: no word of the language"
# An English player is told in English that the game is played in Czech.
printf 'kavrin-recording 1\nlanguage cs\nkey\n' > "$work/czech.rec"
run '' "KAVRIN_REPLAY=$work/czech.rec" LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8
grep -q 'recorded in the language "cs", and it is played in that language' "$work/err" ||
    fail "Czech replay, English player: $(cat "$work/err")"

# A whole game lost on the first day, from a recording of a quiet second:
# the summary and the caption in English.
printf 'kavrin-recording 1\nlanguage en\nkey\nkey\nline 0\nclock 1767225646\nline 0\nkey\nkey\n' > "$work/lost.rec"
run '' "KAVRIN_REPLAY=$work/lost.rec"
[ "$status" -eq 0 ] || fail "lost game: status $status"
printf '\n\n\n\n                  Days you lasted in your post: 1.\n\n\n\n                In the whole game you mined 10 t of ore.\n\n\n                           Your score is 10. \fGame over!\n' > "$work/tail"
tail -c "$(wc -c < "$work/tail")" "$work/out" | cmp -s - "$work/tail" || fail "lost game: summary and caption"
only_ascii "lost game"

# The option wins over the variable, and is checked the same way.
printf 'kk0\n' > "$work/in"
(cd "$work/game" && env KAVRIN_FRONTEND=plain KAVRIN_LANG=cs timeout 60 "$kavrin" --lang=en < "$work/in" > "$work/out" 2> "$work/err")
status=$?
[ "$status" -eq 0 ] || fail "--lang=en: status $status"
grep -q '^Day 1\.$' "$work/out" || fail "--lang=en over KAVRIN_LANG=cs: not in English"
(cd "$work/game" && env KAVRIN_FRONTEND=plain LC_ALL=en_US.UTF-8 timeout 60 "$kavrin" --lang=xx < /dev/null > "$work/out" 2> "$work/err")
status=$?
[ "$status" -eq 2 ] || fail "--lang=xx: status $status"
grep -q 'unknown language "xx" (--lang); the languages are cs, en' "$work/err" || fail "--lang=xx: message $(cat "$work/err")"

# An unknown language: status 2, a line that lists the languages, no game,
# said in the desktop's language.
run '' KAVRIN_LANG=klingon LC_ALL=C.UTF-8
[ "$status" -eq 2 ] || fail "unknown language: status $status"
grep -q 'neznámý jazyk "klingon" (KAVRIN_LANG); jazyky jsou cs, en' "$work/err" ||
    fail "unknown language: message $(cat "$work/err")"
[ -s "$work/out" ] && fail "unknown language: the game started"

# Without a choice, the desktop's language, as gettext programs take it.
for desktop in "LANG=en_US.UTF-8 en" "LC_ALL=en_GB.UTF-8 en" "LC_MESSAGES=en_US.UTF-8 en" "LANGUAGE=de:en en" \
               "LANG=cs_CZ.UTF-8 cs" "LANG=de_DE.UTF-8 cs" "LC_ALL=C cs"; do
    set -- $desktop
    run 'kk0\n' LC_ALL= LANG= LANGUAGE= LC_MESSAGES= "$1"
    case $2 in
    en) grep -q '^Day 1\.$' "$work/out" || fail "$1: not in English" ;;
    cs) grep -q '^Je 1 den\.$' "$work/out" || fail "$1: not in Czech" ;;
    esac
done

# What is said while the language is being chosen, and the system's
# failures, in the language being chosen: each row is the environment, the
# arguments, and what standard error holds; an English line holds no Czech
# letter.
czech_letters='[áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ„“]'
mkdir -p "$work/config/kavrin" "$work/english/kavrin" "$work/folder-scores/kavrin/scores"
printf 'colour = pink\n' > "$work/config/kavrin/settings"
printf 'language = en\nnonsense\n' > "$work/english/kavrin/settings"
while IFS='|' read -r environment arguments expected; do
    [ -n "$environment" ] || continue
    # shellcheck disable=SC2086 # the row's words are separate on purpose
    (cd "$work/game" && env LANGUAGE= LC_ALL= LC_MESSAGES= KAVRIN_LANG= XDG_CONFIG_HOME="$work/none" $environment \
        timeout 60 "$kavrin" $arguments < /dev/null > "$work/out" 2> "$work/err")
    grep -qF -- "$expected" "$work/err" || fail "$environment $arguments: not \"$expected\" in: $(cat "$work/err")"
    if ! printf '%s' "$expected" | grep -q "$czech_letters" && grep -q "$czech_letters" "$work/err"; then
        fail "$environment $arguments: a Czech letter in English: $(cat "$work/err")"
    fi
done << ROWS
LANG=cs_CZ.UTF-8|--lang=en --bogus|unknown option --bogus
LANG=en_US.UTF-8|--bogus --lang cs|neznámá volba --bogus
LANG=cs_CZ.UTF-8 KAVRIN_LANG=en|--bogus|unknown option --bogus
LANG=cs_CZ.UTF-8 KAVRIN_LANG=en|--lang=xx|unknown language "xx" (--lang)
LANG=en_US.UTF-8 XDG_CONFIG_HOME=$work/config|--version|"colour = pink" is no setting
LANG=en_US.UTF-8 XDG_CONFIG_HOME=$work/config|--lang=cs --version|„colour = pink“ není nastavení
LANG=cs_CZ.UTF-8 XDG_CONFIG_HOME=$work/english|--version|"nonsense" is no setting
LANG=en_US.UTF-8 XDG_DATA_HOME=$work/folder-scores|--scores|cannot read the scores: $work/folder-scores/kavrin/scores: Is a directory
LANG=cs_CZ.UTF-8 XDG_DATA_HOME=$work/folder-scores|--scores|skóre nejdou přečíst: $work/folder-scores/kavrin/scores: je to složka
LANG=cs_CZ.UTF-8|--lang=en --watch=$work/none.rec|No such file or directory
LANG=en_US.UTF-8|--lang=cs --watch=$work/none.rec|soubor nebo složka neexistuje
ROWS

# A file named from a folder that is gone: said in the language chosen on the
# command line, though it is found before the command line is read.
for row in "en|KAVRIN_RECORD=game.rec is taken from the folder the game was started from" \
           "cs|KAVRIN_RECORD=game.rec se bere ze složky, ze které byla hra spuštěna"; do
    mkdir "$work/gone"
    (cd "$work/gone" && rmdir "$work/gone" &&
        env LANG=C.UTF-8 KAVRIN_RECORD=game.rec timeout 60 "$kavrin" --lang="${row%%|*}" --version > /dev/null 2> "$work/err")
    grep -qF "${row#*|}" "$work/err" || fail "folder gone, --lang=${row%%|*}: $(cat "$work/err")"
done

# A front end asked for whose module is not beside the program (a copy of the
# program alone): why it cannot start, in the player's language.
mkdir "$work/alone"
cp "$kavrin" "$work/alone/kavrin"
for row in "en|the window front end cannot start: kavrin-window.so is not installed beside the program" \
           "cs|rozhraní window nemůže začít: kavrin-window.so není nainstalován vedle programu"; do
    (cd "$work/game" && env LANG=C.UTF-8 timeout 60 "$work/alone/kavrin" --lang="${row%%|*}" --frontend=window \
        < /dev/null > /dev/null 2> "$work/err")
    grep -qF "${row#*|}" "$work/err" || fail "module missing, --lang=${row%%|*}: $(cat "$work/err")"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "languages at the program: all checks passed"
