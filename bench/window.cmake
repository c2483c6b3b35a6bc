# The desktop window's benchmarks. Figures come from these, never from tests:
#
#   bench/window_startup.sh GAME_FOLDER SDL_FLOOR   start-up to the first frame
#                                                   and peak memory, beside the floor
#   bench/window_idle.sh GAME_FOLDER SDL_FLOOR      CPU while waiting for a key
#   window_frame_bench                              one frame: convert, present
#
# e.g. bench/window_startup.sh build/game build/bench/sdl_floor
if(NOT KAVRIN_HAVE_WINDOW)
  return()
endif()

# The floor: a bare SDL2 program with the game's window and nothing else.
add_executable(sdl_floor sdl_floor.cpp)
target_link_libraries(sdl_floor PRIVATE SDL2::SDL2)

add_executable(window_frame_bench window_frame_bench.cpp)
target_link_libraries(window_frame_bench PRIVATE kavrin_game kavrin_run kavrin_headless kavrin_window_objects benchmark::benchmark)
