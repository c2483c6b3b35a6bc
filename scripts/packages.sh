# Installs the Debian packages that are missing; sourced by play.sh and test.sh,
# with the scripts' words (script_says).
source "$(dirname "${BASH_SOURCE[0]}")/words.sh"
# Usage: need_packages PACKAGE...
need_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    script_says "Installing the Debian packages the game needs: {1}" "${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo > /dev/null; then
            sudo=(sudo)
        else
            script_says "These Debian packages are needed: {1} (run as root, or install sudo)" "${missing[*]}" >&2
            return 1
        fi
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q || true
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What the build needs: compiler and CMake, the test and benchmark libraries,
# SDL2, libpng and zlib, ncurses with the terminal descriptions of many terminals
# (their 24-bit colour forms among them), the font sources converted at
# build time, and GNU gettext for the translations.
build_packages=(g++ make cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libpng-dev zlib1g-dev
    libncurses-dev ncurses-term
    unifont hershey-fonts-data gettext)
# What the tests need besides: a virtual X server, keys and screenshots; tmux
# and xterm (which shows sixel graphics) for the terminal; libsixel, beside
# which a benchmark measures our sixel encoder; the validators of the
# installed desktop files and manual pages; the Debian package's tools and
# lintian; clang with libFuzzer for the fuzzing targets; bash-completion,
# whose helpers the game's completion uses; ccache, through which ./test.sh
# compiles, so that a second build of the same source takes seconds.
test_packages=(ccache xvfb xauth xdotool imagemagick x11-utils faketime tmux xterm libsixel-dev
    desktop-file-utils appstream appstream-util man-db dpkg-dev file lintian clang libclang-rt-14-dev bash-completion)
