#!/bin/bash
# The Debian package: cpack -G DEB, its fields and files, no maintainer
# scripts, the same bytes when packed twice, its game unpacked with dpkg-deb
# -x playing a scripted day, its metadata valid, and lintian with nothing to
# say.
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

for tool in cpack dpkg-deb dpkg-shlibdeps file appstream-util; do
    command -v "$tool" > /dev/null || { echo "$tool is needed (see scripts/packages.sh)"; exit 1; }
done

# Packed in a folder of its own, so that nothing is left in the build folder.
# pack FOLDER [VARIABLE=VALUE...]: the package's path in $deb.
pack() {
    local into=$1
    shift
    (cd "$work" && env -u SOURCE_DATE_EPOCH "$@" cpack -G DEB --config "$build/CPackConfig.cmake" -B "$into") \
        > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
    deb=$(ls "$into"/*.deb 2> /dev/null | head -n 1)
    [ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no package in $into"; exit 1; }
}
pack "$work/again"
again=$deb
pack "$work/dated" SOURCE_DATE_EPOCH=1700000000
dated=$deb
# The one the rest of the test looks at, a second later.
sleep 1
pack "$work/pkg"
echo "package: $(basename "$deb")"

# Packed twice, a second apart, the same bytes; SOURCE_DATE_EPOCH, where it
# is set, dates the files.
cmp -s "$deb" "$again" || fail "packed twice, the packages differ"
dpkg-deb --fsys-tarfile "$dated" | tar -tv --full-time 2> /dev/null | grep -v ' 2023-11-14 22:13:20 ' |
    head -n 3 > "$work/undated"
[ ! -s "$work/undated" ] || fail "SOURCE_DATE_EPOCH does not date every file: $(cat "$work/undated")"

# Nothing to run at install or removal: the modules are no libraries for
# ldconfig, and dpkg runs it itself where one is needed.
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
    [ ! -e "$work/control/$script" ] || fail "the package has a $script: $(cat "$work/control/$script")"
done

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
    ./usr/share/man/cs/man6/kavrin.6.gz ./usr/share/lintian/overrides/kavrin; do
    grep -qxF "$f" "$work/files" || fail "not in the package: $f"
done
# Each Files: paragraph of the copyright names files that are in the package.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/kavrin/copyright > "$work/copyright"
sed -n 's/^Files: //p' "$work/copyright" | tr ' ' '\n' | grep -vx '\*' > "$work/named"
while read -r named; do
    grep -qxF "./$named" "$work/files" || fail "the copyright names $named, which the package does not have"
done < "$work/named"
for dir in applications metainfo icons/hicolor/48x48/apps; do
    grep -q "^./usr/share/$dir/.\+" "$work/files" || fail "nothing in /usr/share/$dir"
done

# Unpacked anywhere, its game plays.
dpkg-deb -x "$deb" "$work/x" || fail "dpkg-deb -x"
# The metadata as software centres read it, style rules (a caption's
# length) and all; its addresses are not fetched.
metainfo=$(ls "$work"/x/usr/share/metainfo/*.metainfo.xml)
appstream-util validate --nonet "$metainfo" > "$work/v" 2>&1 || { cat "$work/v"; fail "appstream-util validate"; }
mkdir "$work/elsewhere"
plays_a_day "$work/x/usr/games/kavrin" "$work/elsewhere" "unpacked package"
[ "$window" = yes ] && opens_window "$work/x/usr/games/kavrin" "unpacked package"

if [ "$lint" = yes ]; then
    command -v lintian > /dev/null || { echo "lintian is needed (see scripts/packages.sh)"; exit 1; }
    # Errors, warnings and notes fail alike (what lintian says of the game's
    # own files is overridden, each with its reason).
    lintian --fail-on error,warning,info --display-info "$deb" > "$work/lintian" 2>&1
    lint_status=$?
    grep -v '^running with root' "$work/lintian"
    [ "$lint_status" -eq 0 ] || fail "lintian has something to say"
    grep -q 'unused-override' "$work/lintian" && fail "an override that nothing needs is left"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "package: all checks passed"
