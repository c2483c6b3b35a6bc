#!/usr/bin/env bash
# Installs what is missing, builds Kavrin and starts it in its game folder.
#   ./play.sh [OPTION]...   passes the game's options on (./play.sh --help)
#   ./play.sh web   builds the browser version and serves it on
#                   http://127.0.0.1:8080/ (the port from KAVRIN_PORT)
set -euo pipefail
started_in=$PWD
# Files named for the game are meant from where this script was started.
for variable in KAVRIN_RECORD KAVRIN_REPLAY KAVRIN_SCREENSHOTS; do
    if [ -n "${!variable:-}" ] && [[ ${!variable} != /* ]]; then export "$variable=$PWD/${!variable}"; fi
done
cd "$(dirname "$0")"
source scripts/packages.sh
if [ "${1:-}" = web ]; then
    source scripts/web.sh
    need_packages "${web_packages[@]}"
    script_says "Building the browser version in build-web/: the game for WebAssembly and the page's site..."
    build_web "$(nproc)" > /dev/null
    exec node web/tools/serve.js build-web/site "${KAVRIN_PORT:-8080}"
fi
need_packages "${build_packages[@]}"
source scripts/build.sh
build_game build "$(nproc)"
# The game's own options go to it; the files they name, like the variables
# above, are meant from where this script was started.
args=()
file_option=
for arg in "$@"; do
    if [ -n "$file_option" ]; then
        [[ $arg == /* || $arg == *'#hra'* ]] || arg=$started_in/$arg
        file_option=
    else
        case $arg in
        --record | --replay | --watch) file_option=yes ;;
        --record=* | --replay=* | --watch=*)
            value=${arg#*=}
            [[ $value == /* || $value == *'#hra'* || -z $value ]] || arg=${arg%%=*}=$started_in/$value
            ;;
        esac
    fi
    args+=("$arg")
done
cd build/game
exec ./kavrin "${args[@]}"
