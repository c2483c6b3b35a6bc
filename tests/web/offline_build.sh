#!/bin/bash
# The browser build fetches nothing: a fresh configure and build of it in a
# network namespace of its own, where not even loopback is up, so that any
# download (an Emscripten port, a FetchContent, a package) fails the build.
#
#   offline_build.sh SOURCE_DIR WORK_DIR
#
# Exits 77 (skipped) where no network namespace can be made.
set -u
src=$1
work=$2

offline=
for try in "unshare --net" "unshare --map-root-user --net"; do
    if $try true 2> /dev/null; then
        offline=$try
        break
    fi
done
if [ -z "$offline" ]; then
    echo "skipped: cannot make a network namespace here (unshare --net)"
    exit 77
fi

# A namespace of its own, which has no interface but a loopback that is down.
if [ "$($offline readlink /proc/self/ns/net)" = "$(readlink /proc/self/ns/net)" ]; then
    echo "FAIL: unshare left the build in this network namespace" >&2
    exit 1
fi

rm -rf "$work"
mkdir -p "$work"
log=$work.log
if ! $offline bash -c 'emcmake cmake -S "$1" -B "$2" -DKAVRIN_TESTS=OFF && cmake --build "$2" -j "$3"' \
        sh "$src" "$work" "$(nproc)" > "$log" 2>&1; then
    echo "FAIL: the browser build does not build without a network; its output:" >&2
    tail -n 40 "$log" >&2
    exit 1
fi
for f in index.html sw.js 'page.*.js' 'kavrin.*.js' 'kavrin.*.wasm' 'kavrin.*.wasm.br' 'icon-512.*.png'; do
    found=$(find "$work/site" -maxdepth 1 -name "$f" -size +0)
    [ -n "$found" ] || { echo "FAIL: the offline build made no site/$f" >&2; exit 1; }
done
rm -rf "$work" "$log"
echo "passed: built without a network"
