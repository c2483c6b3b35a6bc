# The desktop window (SDL2), a module opened only when chosen. Without SDL2
# the game builds all the same and plays in the terminal or in plain text;
# KAVRIN_FRONTEND=window is then an unknown front end.

option(KAVRIN_WINDOW "Build the desktop window front end (needs SDL2)" ON)

set(KAVRIN_HAVE_WINDOW OFF)
if(KAVRIN_WINDOW)
  find_package(SDL2 QUIET)
  if(SDL2_FOUND AND TARGET SDL2::SDL2)
    set(KAVRIN_HAVE_WINDOW ON)
  else()
    message(STATUS "SDL2 not found (Debian package libsdl2-dev): building without the desktop window")
  endif()
endif()

if(KAVRIN_HAVE_WINDOW)
  kavrin_frontend_module(window
    SOURCES ${CMAKE_SOURCE_DIR}/frontend/window.cpp ${CMAKE_SOURCE_DIR}/frontend/window_x_errors.cpp
    LIBS SDL2::SDL2 kavrin_screenshot)
  target_compile_definitions(kavrin_frontend PRIVATE KAVRIN_HAVE_WINDOW=1)
endif()
