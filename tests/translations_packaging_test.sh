#!/bin/bash
# The desktop entry and the AppStream metadata as the build made them: every
# language of po/program/ names the entry, its actions and its comment, and
# gives the summary, every paragraph and every caption; no caption is longer
# than the 50 characters a software centre shows; both pass their validators.
#   translations_packaging_test.sh SOURCE_DIR DESKTOP_FILE METAINFO_FILE
set -u
source_dir=$1 desktop=$2 metainfo=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ -f "$desktop" ] || { echo "FAIL: no $desktop"; exit 1; }
[ -f "$metainfo" ] || { echo "FAIL: no $metainfo"; exit 1; }

if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
fi

languages=$(for po in "$source_dir"/po/program/*.po; do basename "$po" .po; done)
[ -n "$languages" ] || fail "no languages in po/program/"
for code in $languages; do
    # Each group's translatable keys have their line in the language.
    missing=$(awk -v code="$code" '
        /^\[/ { group = $0 }
        /^(Name|GenericName|Comment|Keywords)=/ { want[group " " substr($0, 1, index($0, "=") - 1)] = 1 }
        /^(Name|GenericName|Comment|Keywords)\[/ {
            lang = substr($0, index($0, "[") + 1)
            if (substr(lang, 1, index(lang, "]") - 1) == code) have[group " " substr($0, 1, index($0, "[") - 1)] = 1
        }
        END { for (k in want) if (!(k in have)) print k }' "$desktop")
    [ -z "$missing" ] || fail "desktop entry: no $code for: $missing"
    for element in summary developer_name caption p keyword; do
        english=$(grep -c "<$element>\|<$element *$" "$metainfo")
        translated=$(grep -c "<$element xml:lang=\"$code\">" "$metainfo")
        [ "$english" -eq "$translated" ] ||
            fail "metadata: $translated of $english <$element> in $code"
    done
done

# The captions by characters, not bytes: the Czech ones hold two-byte letters.
while IFS= read -r caption; do
    length=$(printf '%s' "$caption" | LC_ALL=C.UTF-8 wc -m)
    [ "$length" -le 50 ] || fail "caption of $length characters: $caption"
done < <(sed -n 's|.*<caption[^>]*>\(.*\)</caption>.*|\1|p' "$metainfo")
[ "$(grep -c '<caption' "$metainfo")" -gt 0 ] || fail "metadata: no caption"

[ "$failures" -eq 0 ] || exit 1
echo "desktop entry and metadata: every language there"
