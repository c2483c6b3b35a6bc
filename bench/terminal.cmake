# The terminal's benchmarks. Figures come from these, never from tests:
#
#   terminal_bench                         bytes written per day and per full
#                                          screen, and the time to draw them;
#                                          the same as sixel pictures, by our
#                                          encoder and by libsixel
#   bench/terminal_startup.sh GAME_FOLDER NCURSES_FLOOR
#                                          start-up to the first full screen
#                                          and peak memory, beside the floor
#   bench/terminal_idle.sh GAME_FOLDER     CPU, wakeups and bytes while waiting
if(NOT KAVRIN_HAVE_TERMINAL)
  return()
endif()

add_executable(terminal_bench terminal_bench.cpp)
target_link_libraries(terminal_bench PRIVATE kavrin_game kavrin_run kavrin_headless kavrin_terminal_objects benchmark::benchmark)
target_compile_definitions(terminal_bench PRIVATE KAVRIN_GAME_DIR="${KAVRIN_GAME_DIR}")
add_dependencies(terminal_bench game_folder)
# libsixel only to measure our own sixel encoder beside it; the game does not use it.
pkg_check_modules(LIBSIXEL QUIET IMPORTED_TARGET libsixel)
if(LIBSIXEL_FOUND)
  target_link_libraries(terminal_bench PRIVATE PkgConfig::LIBSIXEL)
  target_compile_definitions(terminal_bench PRIVATE KAVRIN_HAVE_LIBSIXEL=1)
endif()

# The floor: a bare ncursesw program that shows one screen and ends.
add_executable(ncurses_floor ncurses_floor.cpp)
target_link_libraries(ncurses_floor PRIVATE PkgConfig::NCURSESW)
