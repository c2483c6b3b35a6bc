# The build ./play.sh makes; sourced by play.sh. Run from the source folder.
#
# Usage: build_game BUILD_DIR JOBS
#
# RelWithDebInfo: optimised as a release is, so that the game plays at full
# speed, with debugging data kept, so that a crash report or a debugger
# session from a player's game points at lines of the source. The target
# is everything `cmake --install` copies (the program, its front-end
# modules, the game folder, the icons, manual pages and changelog), and no
# more: the tests and benchmarks are left to ./test.sh.
build_game() {
    script_says "Building the game in {1}/: the program, its front ends and the game's files..." "$1"
    cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
    cmake --build "$1" --target kavrin_installable -j "$2" > /dev/null
}
