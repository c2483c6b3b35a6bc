#!/bin/bash
# The translators' files as the gettext tools see them: every po/*.po passes
# msgfmt --check and translates every text of po/kavrin.pot, with nothing
# fuzzy and nothing the template lacks, and po/kavrin.pot is what xgettext
# makes of the sources now; the same for the program's words in po/program/.
#   translations_test.sh SOURCE_DIR XGETTEXT MSGFMT MSGCMP CMAKE VERSION XGETTEXT_OPTIONS...
set -u
source_dir=$1 xgettext=$2 msgfmt=$3 msgcmp=$4 cmake=$5 version=$6
shift 6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$source_dir" || exit 1

"$xgettext" "$@" -o "$work/kavrin.pot" game/texty.h || fail "xgettext failed"
# The creation date is the only line that may differ.
grep -v '^"POT-Creation-Date:' po/kavrin.pot > "$work/committed"
grep -v '^"POT-Creation-Date:' "$work/kavrin.pot" > "$work/made"
if ! cmp -s "$work/committed" "$work/made"; then
    diff -u "$work/committed" "$work/made" | head -40
    fail "po/kavrin.pot is not what the sources give: cmake --build build --target update-po"
fi

found=0
for po in po/*.po; do
    [ -e "$po" ] || continue
    found=$((found + 1))
    "$msgfmt" --check --output-file=/dev/null "$po" || fail "$po: msgfmt --check"
    # Every text of the template translated, none fuzzy...
    "$msgcmp" "$po" po/kavrin.pot || fail "$po: texts of po/kavrin.pot without a translation"
    # ...and no text that the game no longer has.
    "$msgcmp" --use-untranslated po/kavrin.pot "$po" || fail "$po: texts that po/kavrin.pot does not have"
done
[ "$found" -gt 0 ] || fail "no translations in po/"

# The program's own words: English message ids from the sources around the
# game, the desktop entry and the metadata, one catalogue for each other
# language in po/program/.
"$cmake" -DXGETTEXT="$xgettext" -DVERSION="$version" -DOUTPUT="$work/program.pot" -P cmake/program_pot.cmake ||
    fail "xgettext of the program failed"
grep -v '^"POT-Creation-Date:' po/program/kavrin-program.pot > "$work/committed"
grep -v '^"POT-Creation-Date:' "$work/program.pot" > "$work/made"
if ! cmp -s "$work/committed" "$work/made"; then
    diff -u "$work/committed" "$work/made" | head -40
    fail "po/program/kavrin-program.pot is not what the sources give: cmake --build build --target program-pot"
fi
for po in po/program/*.po; do
    [ -e "$po" ] || continue
    found=$((found + 1))
    "$msgfmt" --check --output-file=/dev/null "$po" || fail "$po: msgfmt --check"
    "$msgcmp" "$po" po/program/kavrin-program.pot || fail "$po: words of the program without a translation"
    "$msgcmp" --use-untranslated po/program/kavrin-program.pot "$po" || fail "$po: words the program no longer has"
    # A translation keeps the values of its message (a date may leave one out).
    awk '
        function check() { if (part == "str" && str != "msgstr \"\"" && id ~ /\{[1-9]\}/ && str !~ /\{[1-9]\}/) print id }
        /^msgid /  { check(); part = "id"; id = $0; str = ""; next }
        /^msgstr / { part = "str"; str = $0; next }
        /^"/       { if (part == "id") id = id $0; else if (part == "str") str = str $0; next }
        END        { check() }' "$po" |
        grep . && fail "$po: a translation without the values of its message"
done

[ "$failures" -eq 0 ] || exit 1
echo "translations: $found catalogue(s) checked"
