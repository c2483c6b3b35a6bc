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
foreach(t kavrin_shared kavrin_core kavrin)
  set_target_properties(${t} PROPERTIES CXX_COMPILER_LAUNCHER "${_with_node_path}")
endforeach()

target_sources(kavrin_core PRIVATE ${CMAKE_SOURCE_DIR}/frontend/web.cpp)

# The game ends by unwinding (ProgramExit), in the browser too.
target_compile_options(kavrin_shared PUBLIC -fexceptions)
set(_kavrin_web_link_options -fexceptions)

# The game's files, in the folder the game reads from (the root of its file
# system), inside the WebAssembly module: nothing more to fetch.
set(_embedded)
foreach(f EGAVGA.BGI TRIP.CHR kavint.txt VTIPY.TXT)
  list(APPEND _kavrin_web_link_options "SHELL:--embed-file ${KAVRIN_GAME_DIR}/${f}@/${f}")
  list(APPEND _embedded ${KAVRIN_GAME_DIR}/${f})
endforeach()

# Blocking waits (key, line, pause) through Asyncify: the one import that
# waits is the page's. Only the functions that can be on the stack during a
# wait are made able to unwind, as frontend/web_waits.txt lists them (its
# notes left out here); the rest of the module stays as small and fast as
# without Asyncify. The link fails when the list names a function that the
# module lacks (cmake/web_link.sh), and the test web_asyncify_list fails when
# it misses one.
set(_asyncify_only ${CMAKE_BINARY_DIR}/asyncify-only.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/frontend/web_waits.txt)
file(READ ${CMAKE_SOURCE_DIR}/frontend/web_waits.txt _waits)
string(REGEX REPLACE "(^|\n)(#[^\n]*\n|[ \t]*\n)+" "\\1" _waits "${_waits}")
file(CONFIGURE OUTPUT ${_asyncify_only} CONTENT "${_waits}" @ONLY)
list(APPEND _embedded ${_asyncify_only})
list(APPEND _kavrin_web_link_options
  -sASYNCIFY
  -sASYNCIFY_IMPORTS=[kavrin_page_wait]
  -sASYNCIFY_ONLY=@${_asyncify_only}
  -sASYNCIFY_STACK_SIZE=16384
  -sMALLOC=emmalloc  # the game's few allocations need no more, and it is the smaller
  -sEXPORTED_RUNTIME_METHODS=[callMain]  # the page starts a new game by calling main again
  # What the page (and the tests) hand the module, and preRun, through which
  # the embedded files arrive; nothing else is looked for.
  -sINCOMING_MODULE_JS_API=[print,printErr,onAbort,instantiateWasm,wasmBinary,preRun]
  -sDYNAMIC_EXECUTION=0)
# Every player downloads the module: the linker's last pass optimises for
# size (the compiler's -O3 before it gives the smallest result).
list(APPEND _kavrin_web_link_options $<$<CONFIG:Release,MinSizeRel>:-Oz>)
target_link_options(kavrin PRIVATE ${_kavrin_web_link_options} -sENVIRONMENT=web)
set_target_properties(kavrin PROPERTIES
  CXX_LINKER_LAUNCHER "${_with_node_path};sh;${CMAKE_SOURCE_DIR}/cmake/web_link.sh")
set_target_properties(kavrin PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${KAVRIN_SITE_DIR}
  SUFFIX .js
  LINK_DEPENDS "${_embedded}")

# The page, and the notices that go with what the site gives out.
set(_site_files
  ${CMAKE_SOURCE_DIR}/web/index.html:index.html
  ${CMAKE_SOURCE_DIR}/web/page.js:page.js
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
