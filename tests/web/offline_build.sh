#!/bin/bash
# The browser build fetches nothing: ./test.sh makes it, configure and
# build, in a network namespace of its own, where not even loopback is up,
# so that any download (an Emscripten port, a FetchContent, a package)
# fails the build itself (scripts/web.sh, build_web_offline). This checks
# that the site there is that build's, made in another namespace than this
# one, and whole.
#
#   offline_build.sh BUILD_DIR
#
# Exits 77 (skipped) where the build ran with the network: no network
# namespace could be made, or it was built again since by other means.
set -u
build=$1
site=$build/site
marker=$build/offline-build

if [ ! -f "$marker" ]; then
    echo "skipped: $build was not built without a network (./test.sh builds it so where unshare --net works)"
    exit 77
fi
if [ "$(cat "$marker")" = "$(readlink /proc/self/ns/net)" ]; then
    echo "FAIL: the offline build ran in this network namespace, with the network" >&2
    exit 1
fi
newer=$(find "$site" -newer "$marker" -print -quit)
if [ -n "$newer" ]; then
    echo "skipped: $newer was built after the offline build (./test.sh builds it again without a network)"
    exit 77
fi
for f in index.html sw.js 'page.*.js' 'kavrin.*.js' 'kavrin.*.wasm' 'kavrin.*.wasm.br' 'icon-512.*.png'; do
    found=$(find "$site" -maxdepth 1 -name "$f" -size +0)
    [ -n "$found" ] || { echo "FAIL: the offline build made no site/$f" >&2; exit 1; }
done
echo "passed: built without a network"
