#!/bin/bash
# The Debian package: cpack -G DEB, its fields and files, its game unpacked
# with dpkg-deb -x playing a scripted day, and lintian without errors.
#
#   package_test.sh BUILD_DIR [lintian] [window]
set -u
build=$(realpath "$1")
lint=no
window=no
for option in "${@:2}"; do
    case $option in
    lintian) lint=yes ;;
    window) window=yes ;;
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

for tool in cpack dpkg-deb dpkg-shlibdeps file; do
    command -v "$tool" > /dev/null || { echo "$tool is needed (see scripts/packages.sh)"; exit 1; }
done

# Packed in a folder of its own, so that nothing is left in the build folder.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg") > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/pkg/*.deb 2> /dev/null | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no package"; exit 1; }
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kavrin ] || fail "Package: $(field Package)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
for way in window terminal "plain text"; do
    field Description | grep -q "$way" || fail "the description does not name the $way"
done
depends=$(field Depends)
echo "Depends: $depends"
libraries="libc6 libstdc++6"
[ "$window" = yes ] && libraries="$libraries libsdl2-2.0-0"
for library in $libraries; do
    grep -q "\b$library\b" <<< "$depends" || fail "Depends lacks $library"
done
dpkg-deb -c "$deb" | awk '{print $NF}' > "$work/files"
for f in ./usr/games/kavrin ./usr/share/kavrin/EGAVGA.BGI ./usr/share/kavrin/kavint.txt ./usr/share/kavrin/TRIP.CHR \
    ./usr/share/doc/kavrin/copyright ./usr/share/doc/kavrin/changelog.gz ./usr/share/man/man6/kavrin.6.gz \
    ./usr/share/man/cs/man6/kavrin.6.gz; do
    grep -qxF "$f" "$work/files" || fail "not in the package: $f"
done
for dir in applications metainfo icons/hicolor/48x48/apps; do
    grep -q "^./usr/share/$dir/.\+" "$work/files" || fail "nothing in /usr/share/$dir"
done

# Unpacked anywhere, its game plays.
dpkg-deb -x "$deb" "$work/x" || fail "dpkg-deb -x"
mkdir "$work/elsewhere"
plays_a_day "$work/x/usr/games/kavrin" "$work/elsewhere" "unpacked package"
[ "$window" = yes ] && opens_window "$work/x/usr/games/kavrin" "unpacked package"

if [ "$lint" = yes ]; then
    command -v lintian > /dev/null || { echo "lintian is needed (see scripts/packages.sh)"; exit 1; }
    # Errors fail; the warnings and notes left are printed for the record.
    lintian --fail-on error --display-info "$deb" > "$work/lintian" 2>&1
    lint_status=$?
    grep -v '^running with root' "$work/lintian"
    [ "$lint_status" -eq 0 ] || fail "lintian reports errors"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "package: all checks passed"
