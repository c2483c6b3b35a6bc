# The whole screen in a text terminal (ncursesw), a module opened only when
# chosen. Without ncursesw the game builds all the same;
# KAVRIN_FRONTEND=terminal is then an unknown front end.

option(KAVRIN_TERMINAL "Build the terminal front end (needs ncursesw)" ON)

set(KAVRIN_HAVE_TERMINAL OFF)
if(KAVRIN_TERMINAL)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(NCURSESW QUIET IMPORTED_TARGET ncursesw)
  endif()
  if(NCURSESW_FOUND)
    set(KAVRIN_HAVE_TERMINAL ON)
  else()
    message(STATUS "ncursesw not found (Debian package libncurses-dev): building without the terminal front end")
  endif()
endif()

if(KAVRIN_HAVE_TERMINAL)
  kavrin_frontend_module(terminal
    SOURCES ${CMAKE_SOURCE_DIR}/frontend/terminal.cpp ${CMAKE_SOURCE_DIR}/frontend/terminal_signals.cpp
            ${CMAKE_SOURCE_DIR}/frontend/parts/sixel.cpp
    LIBS PkgConfig::NCURSESW)
  target_compile_definitions(kavrin_frontend PRIVATE KAVRIN_HAVE_TERMINAL=1)
endif()
