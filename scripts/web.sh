# The browser build; sourced by play.sh and test.sh after scripts/packages.sh.

# What the browser build needs: Emscripten (with node), and what its
# build-time tools need on this machine.
web_packages=(g++ make cmake unifont hershey-fonts-data gettext emscripten nodejs libpng-dev gzip brotli)
# What its tests need besides: the browser they drive.
web_test_packages=(chromium)

# Usage: build_web JOBS [NATIVE_BUILD]   builds the static site in
# build-web/site/; its build-time tools and pictures are built for this
# machine on the way, or taken from NATIVE_BUILD, a build of this very
# source for this machine that is up to date (./test.sh's build/).
build_web() {
    local native=${2:+$(cd "$2" && pwd)}
    emcmake cmake -S . -B build-web -DKAVRIN_HOST_TOOLS="${native:+$native/tools}" -DKAVRIN_HOST_PICTURES="$native"
    cmake --build build-web -j "$1"
}

# Usage: build_web_offline JOBS [NATIVE_BUILD]   the same build in a network
# namespace of its own, where not even loopback is up, so that any download
# (an Emscripten port, a FetchContent, a package) fails it. Where one can be
# made, build-web/offline-build says which namespace it was, for the test
# web_build_offline; elsewhere the build runs as build_web does.
build_web_offline() {
    local offline= try
    for try in "unshare --net" "unshare --map-root-user --net"; do
        if $try true 2> /dev/null; then
            offline=$try
            break
        fi
    done
    rm -f build-web/offline-build
    if [ -z "$offline" ]; then
        echo "no network namespace can be made here (unshare --net): the browser build runs with the network" >&2
        build_web "$@"
        return
    fi
    # shellcheck disable=SC2016  # expanded by the inner shell
    $offline bash -c "$(declare -f build_web)"'
        set -e
        build_web "$@"
        readlink /proc/self/ns/net > build-web/offline-build' sh "$@"
}

# The tests' node modules (playwright-core, pngjs, @axe-core/playwright,
# lighthouse, and ESLint and Prettier for the page's code), as the
# committed package-lock.json pins them, in
# build-web/e2e/; only when the lock changed.
install_web_test_modules() {
    local dir=build-web/e2e
    if [ -d "$dir/node_modules" ] && cmp -s tests/web/package-lock.json "$dir/package-lock.json"; then
        return 0
    fi
    command -v npm > /dev/null || need_packages npm
    mkdir -p "$dir"
    cp tests/web/package.json tests/web/package-lock.json "$dir/"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
}
