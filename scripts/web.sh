# The browser build; sourced by play.sh and test.sh after scripts/packages.sh.

# What the browser build needs: Emscripten (with node), and what its
# build-time tools need on this machine.
web_packages=(g++ make cmake unifont hershey-fonts-data gettext emscripten nodejs libpng-dev gzip brotli)
# What its tests need besides: the browser they drive.
web_test_packages=(chromium)

# Usage: build_web JOBS   builds the static site in build-web/site/
build_web() {
    emcmake cmake -S . -B build-web
    cmake --build build-web -j "$1"
}

# The tests' node modules (playwright-core, pngjs, @axe-core/playwright,
# lighthouse), as the committed package-lock.json pins them, in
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
