#!/bin/bash
# The layers run one way: each folder includes only from the layers below it
# (HACKING.md draws them), and the libraries of the front ends that are
# modules appear only in their own files, so that a game that does not
# choose them never loads them.
#
#   layers_test.sh SOURCE_DIR
set -u
cd "$1" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The folders that may be included from each layer's files ("base/..." and so on).
declare -A may_include=(
    [base]="base"
    [random]="base random"
    [screen]="base screen"
    [game]="base random screen game"
    [frontend/parts]="base screen frontend/parts"
    [frontend]="base screen frontend/parts frontend"
    [run]="base screen frontend/parts frontend run"
)
ours='base|random|screen|game|frontend|run|tests|tools|bench'

for layer in base random screen game frontend/parts frontend run; do
    for file in "$layer"/*.h "$layer"/*.cpp; do
        [ -e "$file" ] || continue
        while IFS= read -r included; do
            folder=${included%/*}
            allowed=no
            for ok in ${may_include[$layer]}; do [ "$folder" = "$ok" ] && allowed=yes; done
            [ "$allowed" = yes ] || fail "$file includes \"$included\": $layer may include only from ${may_include[$layer]}"
        done < <(grep -oE "^ *# *include \"($ours)/[^\"]*\"" "$file" | sed 's/.*"\(.*\)"/\1/')
    done
done

# library header: the only files that may include it
declare -A only_in=(
    ["SDL"]="frontend/window.h frontend/window.cpp"
    ["curses.h"]="frontend/terminal.cpp"
    ["png.h"]="frontend/parts/png.cpp"
)
for header in "${!only_in[@]}"; do
    while IFS= read -r file; do
        [[ " ${only_in[$header]} " == *" $file "* ]] || fail "$file includes <$header>, which only ${only_in[$header]} may"
    done < <(grep -l "^ *# *include <${header}[./>]" main.cpp base/* random/* screen/* game/* frontend/*.* frontend/parts/* run/* 2> /dev/null)
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "layers: every include runs down"
