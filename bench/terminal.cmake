# The terminal's benchmarks. Figures come from these, never from tests:
#
#   terminal_bench                         bytes written per day and per full
#                                          screen, and the time to draw them
#   bench/terminal_startup.sh GAME_FOLDER  start-up to the first full screen
#   bench/terminal_idle.sh GAME_FOLDER     CPU while waiting for a key
if(NOT KAVRIN_HAVE_TERMINAL)
  return()
endif()

add_executable(terminal_bench terminal_bench.cpp)
target_link_libraries(terminal_bench PRIVATE kavrin_core kavrin_terminal_objects benchmark::benchmark)
target_compile_definitions(terminal_bench PRIVATE KAVRIN_GAME_DIR="${KAVRIN_GAME_DIR}")
add_dependencies(terminal_bench game_folder)
