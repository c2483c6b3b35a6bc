# The browser build (Emscripten from Debian): the game compiled to
# WebAssembly with the game's files inside, and the page around it, make a
# static site in build-web/site/ to copy to any web host as it is: hashed
# names for what changes, compressed copies, a manifest with the game's
# icons and a service worker that keeps the site for offline play.
#
#   emcmake cmake -S . -B build-web && cmake --build build-web
#
# Nothing is fetched: no Emscripten ports, the system libraries from
# Debian's ready cache, the build-time tools from a host build of tools/
# (cmake/host_tools.cmake), and the pictures from a host build of the two
# tools that draw them (below).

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
foreach(t kavrin_words kavrin_random kavrin_screen kavrin_game kavrin_frontend_parts kavrin_frontend kavrin_run kavrin)
  set_target_properties(${t} PROPERTIES CXX_COMPILER_LAUNCHER "${_with_node_path}")
endforeach()

target_sources(kavrin_frontend PRIVATE ${CMAKE_SOURCE_DIR}/frontend/web.cpp)
# What the page asks of the run between games (run/page.cpp): linked into
# the program itself, so that its exported functions stay in the module.
target_sources(kavrin PRIVATE ${CMAKE_SOURCE_DIR}/run/page.cpp)
target_link_libraries(kavrin PRIVATE kavrin_run)
target_link_libraries(kavrin_frontend PUBLIC kavrin_frontend_parts)

# The game ends by unwinding (ProgramExit), in the browser too. Screens are
# filled and copied with WebAssembly's bulk memory instructions, not byte
# loops (every browser since 2021 has them: Chrome 75, Firefox 79, Safari 15).
target_compile_options(kavrin_base INTERFACE -fexceptions -mbulk-memory)
set(_kavrin_web_link_options -fexceptions -mbulk-memory)
# Where code can unwind, every call that might throw goes out to JavaScript
# and back (Emscripten's exceptions; Wasm's own do not go with Asyncify in
# Debian's Binaryen). The stroked font's reading and drawing never have the
# game's unwinding pass through them, and its reading makes some 1,400
# allocations before the title can be drawn: compiled without exceptions
# they are plain calls. Only running out of memory could throw there, and the
# page is lost then anyway.
set_source_files_properties(${CMAKE_SOURCE_DIR}/screen/stroke_font.cpp PROPERTIES COMPILE_OPTIONS -fno-exceptions)

# The game's files, in the folder the game reads from (the root of its file
# system), inside the WebAssembly module: nothing more to fetch.
set(_embedded)
foreach(f EGAVGA.BGI TRIP.CHR kavint.txt VTIPY.TXT ${KAVRIN_LANGUAGE_FILES})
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
  # The page starts a new game by calling main again, and gives the game its
  # language in the environment (web/language.js); it keeps the player's
  # games and scores (web/games.js) in the browser's storage, as files of
  # the game's own file system, and asks the run about them (run/page.cpp).
  -sEXPORTED_RUNTIME_METHODS=[callMain,ENV,FS,stackSave,stackAlloc,stackRestore,stringToUTF8,lengthBytesUTF8,UTF8ToString]
  # What the page (and the tests) hand the module, and preRun, through which
  # the embedded files arrive; nothing else is looked for.
  -sINCOMING_MODULE_JS_API=[print,printErr,onAbort,instantiateWasm,wasmBinary,preRun,noInitialRun,onRuntimeInitialized]
  -sDYNAMIC_EXECUTION=0)
# Every player downloads the module: the linker's last pass optimises for
# size (the compiler's -O3 before it gives the smallest result).
list(APPEND _kavrin_web_link_options $<$<CONFIG:Release,MinSizeRel>:-Oz>)
# The game's script is an ES module that the page imports (web/main.js): a
# function that makes the game's module from the page's settings. It starts
# with the comment that has it compiled whole as it downloads.
target_link_options(kavrin PRIVATE ${_kavrin_web_link_options} -sENVIRONMENT=web -sMODULARIZE -sEXPORT_ES6
                    -sEXPORT_NAME=createGame "SHELL:--extern-pre-js ${CMAKE_SOURCE_DIR}/cmake/web_eager.js")
set_target_properties(kavrin PROPERTIES
  CXX_LINKER_LAUNCHER "${_with_node_path};sh;${CMAKE_SOURCE_DIR}/cmake/web_link.sh")
# The module and its loader go to app/; the site is made from them below.
set(KAVRIN_APP_DIR ${CMAKE_BINARY_DIR}/app)
set_target_properties(kavrin PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${KAVRIN_APP_DIR}
  SUFFIX .js
  LINK_DEPENDS "${_embedded};${CMAKE_SOURCE_DIR}/cmake/web_eager.js")

# ---- Pictures ---------------------------------------------------------------
# The icons and the preview picture are drawn by the game's own code
# (tools/make_icon, tools/make_screenshot), which must run here: a build of
# the project for this machine makes just those two tools, with the host
# tools already built; or they are taken from a build for this machine that
# has them (KAVRIN_HOST_PICTURES, as ./test.sh does from build/).
set(KAVRIN_HOST_PICTURES "" CACHE PATH "Folder of a ready make_icon and make_screenshot for this machine")
set(_pictures_build ${CMAKE_BINARY_DIR}/host-pictures)
set(_pictures_target kavrin_host_pictures)
if(KAVRIN_HOST_PICTURES)
  set(_pictures_build ${KAVRIN_HOST_PICTURES})
  set(_pictures_target)
else()
  include(ExternalProject)
  if(CMAKE_GENERATOR MATCHES "Make")
    set(_pictures_command $(MAKE) make_icon make_screenshot)
  else()
    set(_pictures_command ${CMAKE_COMMAND} --build <BINARY_DIR> --target make_icon make_screenshot)
  endif()
  set(_pictures_depends)
  if(TARGET kavrin_host_tools)
    set(_pictures_depends DEPENDS kavrin_host_tools)
  endif()
  ExternalProject_Add(kavrin_host_pictures
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${_pictures_build}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DKAVRIN_HOST_TOOLS=${KAVRIN_HOST_TOOLS} -DKAVRIN_TESTS=OFF
               -DKAVRIN_BENCHMARKS=OFF -DKAVRIN_WINDOW=OFF -DKAVRIN_TERMINAL=OFF
    BUILD_COMMAND ${_pictures_command}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${_pictures_build}/make_icon ${_pictures_build}/make_screenshot
    ${_pictures_depends})
endif()

set(_pictures ${CMAKE_BINARY_DIR}/pictures)
file(MAKE_DIRECTORY ${_pictures})
# The sizes browsers and home screens ask for: the tab, Apple's home screen,
# the manifest's two, and a smaller one that a mask's circle holds whole.
set(_icon_sizes 32 180 192 512 368)
set(_icons)
foreach(size IN LISTS _icon_sizes)
  add_custom_command(
    OUTPUT ${_pictures}/icon-${size}.png
    COMMAND ${_pictures_build}/make_icon ${KAVRIN_GAME_DIR}/TRIP.CHR ${size} ${_pictures}/icon-${size}.png
    DEPENDS ${_pictures_target} ${_pictures_build}/make_icon ${KAVRIN_GAME_DIR}/TRIP.CHR
    COMMENT "Icon for the site, ${size} x ${size}")
  list(APPEND _icons ${_pictures}/icon-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${_pictures}/day.png ${_pictures}/chart.png
  COMMAND ${_pictures_build}/make_screenshot ${KAVRIN_GAME_DIR} ${_pictures}/day.png ${_pictures}/chart.png
  DEPENDS ${_pictures_target} ${_pictures_build}/make_screenshot ${KAVRIN_STAGED}
  COMMENT "Preview picture for the site")

# ---- The site -----------------------------------------------------------------
# web/tools/make_site.js gives the files that change hashed names and writes the
# service worker's list of the site, and the compressed copies beside them.
find_program(KAVRIN_WEB_NODE NAMES node nodejs REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(KAVRIN_GZIP gzip REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(KAVRIN_BROTLI brotli REQUIRED NO_CMAKE_FIND_ROOT_PATH)  # Debian package brotli
set(KAVRIN_SITE_URL "" CACHE STRING
    "The site's published address, ending in / (optional: link previews then get absolute addresses)")

set(_web ${CMAKE_SOURCE_DIR}/web)
# Hashed in this order: a file's mentions of the ones before it are rewritten.
set(KAVRIN_SITE_ARGS
  --maskable icon-maskable-512.png=${_pictures}/icon-368.png,512
  --hashed icon-32.png=${_pictures}/icon-32.png
  --hashed icon-180.png=${_pictures}/icon-180.png
  --hashed icon-192.png=${_pictures}/icon-192.png
  --hashed icon-512.png=${_pictures}/icon-512.png
  --hashed preview.png=${_pictures}/day.png
  --hashed kavrin.wasm=${KAVRIN_APP_DIR}/kavrin.wasm
  --hashed kavrin.js=${KAVRIN_APP_DIR}/kavrin.js
  --hashed page.js=${_web}/page.js
  --hashed language.js=${_web}/language.js
  --hashed games.js=${_web}/games.js
  --hashed main.js=${_web}/main.js
  --plain LICENSE.txt=${CMAKE_SOURCE_DIR}/LICENSE
  --plain HERSHEY-FONTS.txt=${CMAKE_SOURCE_DIR}/fonts/HERSHEY-FONTS.txt
  --page ${_web}/index.html
  --words ${_web}/words.js
  --catalogues ${CMAKE_SOURCE_DIR}/po/program
  --manifest ${_web}/manifest.webmanifest
  --worker ${_web}/sw.js
  --gzip ${KAVRIN_GZIP}
  --brotli ${KAVRIN_BROTLI})
if(KAVRIN_SITE_URL)
  list(APPEND KAVRIN_SITE_ARGS --url ${KAVRIN_SITE_URL})
endif()
add_custom_command(
  OUTPUT ${KAVRIN_SITE_DIR}/index.html ${KAVRIN_SITE_DIR}/sw.js
  COMMAND ${KAVRIN_WEB_NODE} ${_web}/tools/make_site.js ${KAVRIN_SITE_DIR} ${KAVRIN_SITE_ARGS}
  DEPENDS ${_web}/tools/make_site.js ${_web}/index.html ${_web}/words.js ${KAVRIN_PROGRAM_PO_FILES} ${_web}/page.js ${_web}/language.js ${_web}/games.js ${_web}/main.js ${_web}/sw.js ${_web}/manifest.webmanifest
          ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/fonts/HERSHEY-FONTS.txt ${_icons} ${_pictures}/day.png
          kavrin $<TARGET_FILE:kavrin>
  COMMENT "The site, with hashed names, in ${KAVRIN_SITE_DIR}")
add_custom_target(site ALL DEPENDS ${KAVRIN_SITE_DIR}/index.html)

if(KAVRIN_TESTS)
  include(${CMAKE_SOURCE_DIR}/tests/web/web.cmake)
endif()
