#!/bin/bash
# The scripts' words (scripts/words.sh): the language they take is the one
# the program takes before a language is chosen, for a table of
# environments, and their lines come from the program's catalogues.
#
#   script_words_test.sh KAVRIN SOURCE_DIR
set -u
kavrin=$(realpath "$1")
cd "$2" || exit 1
source scripts/words.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The program's language, as its --help shows it, with no settings file.
program_language() {
    case $(env -i HOME="$work" XDG_CONFIG_HOME="$work" "$@" "$kavrin" --help | head -n 1) in
    Použití:*) echo cs ;;
    Usage:*) echo en ;;
    *) echo unknown ;;
    esac
}
while read -r expected variables; do
    # shellcheck disable=SC2086  # a list of VARIABLE=VALUE
    script=$(env -i $variables bash -c 'source scripts/words.sh && desktop_language' 2> /dev/null)
    # shellcheck disable=SC2086
    program=$(program_language $variables)
    [ "$script" = "$program" ] || fail "$variables: the scripts take $script, the program $program"
    [ "$script" = "$expected" ] || fail "$variables: $script, not $expected"
done << 'TABLE'
cs
cs LANG=cs_CZ.UTF-8
en LANG=en_US.UTF-8
cs LC_ALL=C LANG=en_US.UTF-8
cs LC_ALL=C.UTF-8 LANGUAGE=en
cs LANG=de_DE.UTF-8
en LANG=de_DE.UTF-8 LANGUAGE=de:en
cs LANG=en_US.UTF-8 LANGUAGE=fr:cs:en
en LC_MESSAGES=en_GB.UTF-8 LANG=cs_CZ.UTF-8
cs LC_ALL=cs_CZ.UTF-8@euro LC_MESSAGES=en_GB.UTF-8
en LANG=en LANGUAGE=:
TABLE

# A line in each language, with its value.
[ "$(LANG=en_US.UTF-8 script_says "Installing the Debian packages the game needs: {1}" "a b")" = \
    "Installing the Debian packages the game needs: a b" ] || fail "the English line"
[ "$(LANG=cs_CZ.UTF-8 script_says "Installing the Debian packages the game needs: {1}" "a b")" = \
    "Instalují se balíčky Debianu, které hra potřebuje: a b" ] || fail "the Czech line"
# A line the catalogue does not have stays as it is.
[ "$(LANG=cs_CZ.UTF-8 script_says "no such line {1}" x)" = "no such line x" ] || fail "a line not in the catalogue"

[ "$failures" -eq 0 ] || exit 1
echo "script words: all checks passed"
