# The browser build (Emscripten from Debian): the game compiled to
# WebAssembly with the game's files inside, and the page around it, make a
# static site in build-web/site/ to copy to any web host as it is.
#
#   emcmake cmake -S . -B build-web && cmake --build build-web
#
# Nothing is fetched: no Emscripten ports, the system libraries from
# Debian's ready cache, and the build-time tools from a host build of tools/
# (cmake/host_tools.cmake).

set(KAVRIN_SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${KAVRIN_SITE_DIR})

# The tools are built before anything runs them (unless they came ready,
# from KAVRIN_HOST_TOOLS).
if(TARGET kavrin_host_tools)
  foreach(t kavrin_generated kavrin_console_font game_folder)
    add_dependencies(${t} kavrin_host_tools)
  endforeach()
endif()

# Debian's Emscripten runs its JavaScript optimiser under node, which finds
# the optimiser's modules only through NODE_PATH; the build sets it itself.
set(_with_node_path ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
foreach(t kavrin_random kavrin_screen kavrin_game kavrin_frontend_shared kavrin_frontend kavrin)
  set_target_properties(${t} PROPERTIES CXX_COMPILER_LAUNCHER "${_with_node_path}")
endforeach()
set_target_properties(kavrin PROPERTIES CXX_LINKER_LAUNCHER "${_with_node_path}")

target_sources(kavrin_frontend PRIVATE ${CMAKE_SOURCE_DIR}/frontend/web.cpp)
target_link_libraries(kavrin_frontend PUBLIC kavrin_frontend_shared)

# The game ends by unwinding (ProgramExit), in the browser too.
target_compile_options(kavrin_base INTERFACE -fexceptions)
target_link_options(kavrin PRIVATE -fexceptions)

# The game's files, in the folder the game reads from (the root of its file
# system), inside the WebAssembly module: nothing more to fetch.
set(_embedded)
foreach(f EGAVGA.BGI TRIP.CHR kavint.txt VTIPY.TXT)
  target_link_options(kavrin PRIVATE "SHELL:--embed-file ${KAVRIN_GAME_DIR}/${f}@/${f}")
  list(APPEND _embedded ${KAVRIN_GAME_DIR}/${f})
endforeach()

# Blocking waits (key, line, pause) through Asyncify: the one import that
# waits is the page's. Only what can be on the stack during a wait is made
# able to unwind: the game's own functions, and the std::function through
# which number reading asks for its next line; the library code below them
# never waits, and leaving it alone halves the module.
set(_asyncify_only ${CMAKE_BINARY_DIR}/asyncify-only.txt)
file(WRITE ${_asyncify_only} "main\nkavrin::*\nstd::__2::__function::*\ndynCall_*\n")
target_link_options(kavrin PRIVATE
  -sENVIRONMENT=web
  -sASYNCIFY
  -sASYNCIFY_IMPORTS=[kavrin_page_wait]
  -sASYNCIFY_ONLY=@${_asyncify_only}
  -sASYNCIFY_STACK_SIZE=16384
  # The page starts a new game by calling main again, and keeps the player's
  # games and scores (web/games.js) in the browser's storage, as files of the
  # game's own file system.
  -sEXPORTED_RUNTIME_METHODS=[callMain,FS])
# Every player downloads the module: the linker's last pass optimises for
# size (the compiler's -O3 before it gives the smallest result).
target_link_options(kavrin PRIVATE $<$<CONFIG:Release,MinSizeRel>:-Oz>)
set_target_properties(kavrin PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${KAVRIN_SITE_DIR}
  SUFFIX .js
  LINK_DEPENDS "${_embedded}")

# The page, and the notices that go with what the site gives out.
set(_site_files
  ${CMAKE_SOURCE_DIR}/web/index.html:index.html
  ${CMAKE_SOURCE_DIR}/web/page.js:page.js
  ${CMAKE_SOURCE_DIR}/web/games.js:games.js
  ${CMAKE_SOURCE_DIR}/LICENSE:LICENSE.txt
  ${CMAKE_SOURCE_DIR}/fonts/HERSHEY-FONTS.txt:HERSHEY-FONTS.txt)
set(_site_outputs)
foreach(pair IN LISTS _site_files)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(
    OUTPUT ${KAVRIN_SITE_DIR}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${from} ${KAVRIN_SITE_DIR}/${to}
    DEPENDS ${from})
  list(APPEND _site_outputs ${KAVRIN_SITE_DIR}/${to})
endforeach()
add_custom_target(site ALL DEPENDS ${_site_outputs})
add_dependencies(kavrin site)

if(KAVRIN_TESTS)
  include(${CMAKE_SOURCE_DIR}/tests/web/web.cmake)
endif()
