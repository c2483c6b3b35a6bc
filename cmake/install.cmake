# Installing the game in the usual GNU places, and what a desktop and a
# distribution expect beside it: a menu entry, icons, AppStream metadata and
# manual pages. cmake/package.cmake makes a Debian package of the same tree.
#
#   PREFIX/bin/kavrin                     the program
#   PREFIX/LIBDIR/kavrin/                 its front-end modules
#   PREFIX/share/kavrin/                  the game folder: texts, driver, font
#   PREFIX/share/doc/kavrin/              licence and players' documents
#   PREFIX/share/applications/, metainfo/, icons/hicolor/, man/, bash-completion/

include(GNUInstallDirs)  # already in, for the modules' folder

# The project has no web home yet. These name it for the desktop and the
# software centres; a packager sets them once it has one. The id is the
# reverse of a domain name (here one reserved for examples, so that it can
# belong to nobody else), and names the desktop entry, the metadata and the
# icon alike.
set(KAVRIN_APP_ID "example.kavrin.Kavrin" CACHE STRING "Reverse-DNS id of the desktop entry, metadata and icon")
set(KAVRIN_HOMEPAGE "https://kavrin.example/" CACHE STRING "The game's web page, ending in /")
# The browser page, where the line a finished day's mine ends with links to.
set(KAVRIN_PAGE_URL "${KAVRIN_HOMEPAGE}" CACHE STRING "Where the game's browser page is published, ending in /")
target_compile_definitions(kavrin_run PRIVATE KAVRIN_PAGE_URL="${KAVRIN_PAGE_URL}" KAVRIN_HOMEPAGE="${KAVRIN_HOMEPAGE}")
set(KAVRIN_SCREENSHOT_URL "${KAVRIN_HOMEPAGE}screenshots/" CACHE STRING
    "Where the screenshots made at build time are published, ending in /")

# The day this version was released, for the metadata; packaging/changelog
# and the manual pages carry the same.
set(KAVRIN_RELEASE_DATE 2026-12-22)

set(KAVRIN_INSTALL_GAMEDIR ${CMAKE_INSTALL_DATADIR}/kavrin)
set(KAVRIN_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/kavrin)

# The installed program finds its game folder relative to itself, as it does
# its modules, so that the installed tree can be moved as a whole.
file(RELATIVE_PATH KAVRIN_GAMEDIR_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/kavrin)
target_compile_definitions(kavrin PRIVATE KAVRIN_DATA_DIR_FROM_BIN="${KAVRIN_GAMEDIR_FROM_BIN}")

# ---- Made at build time ---------------------------------------------------

set(KAVRIN_PACKAGING ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${KAVRIN_PACKAGING})
set(_kavrin_made)

# The icons and the screenshots are drawn by the game's own code, so they are
# made only where what is built also runs.
set(KAVRIN_HAVE_PICTURES OFF)
if(NOT CMAKE_CROSSCOMPILING)
  set(KAVRIN_HAVE_PICTURES ON)
else()
  message(STATUS "Cross build: no icons and no screenshots (their tools run the game's own code)")
endif()

if(KAVRIN_HAVE_PICTURES)
  # Icons, drawn from the game's own font.
  set(KAVRIN_ICON_SIZES 16 22 24 32 48 64 128 256)
  add_executable(make_icon tools/make_icon.cpp)
  target_link_libraries(make_icon PRIVATE kavrin_game kavrin_run kavrin_screenshot)
  foreach(size IN LISTS KAVRIN_ICON_SIZES)
    set(_icon ${KAVRIN_PACKAGING}/icons/hicolor/${size}x${size}/apps/${KAVRIN_APP_ID}.png)
    add_custom_command(
      OUTPUT ${_icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${KAVRIN_PACKAGING}/icons/hicolor/${size}x${size}/apps
      COMMAND make_icon ${KAVRIN_GAME_DIR}/TRIP.CHR ${size} ${_icon}
      DEPENDS make_icon ${KAVRIN_GAME_DIR}/TRIP.CHR
      COMMENT "Icon, ${size} x ${size}")
    list(APPEND _kavrin_made ${_icon})
  endforeach()

  # Screenshots for the software centres, from a game the tool plays itself.
  # They are not installed: the metadata points to where they are published.
  add_executable(make_screenshot tools/make_screenshot.cpp)
  target_link_libraries(make_screenshot PRIVATE kavrin_game kavrin_run kavrin_screenshot)
  add_custom_command(
    OUTPUT ${KAVRIN_PACKAGING}/screenshots/day.png ${KAVRIN_PACKAGING}/screenshots/chart.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KAVRIN_PACKAGING}/screenshots
    COMMAND make_screenshot ${KAVRIN_GAME_DIR} ${KAVRIN_PACKAGING}/screenshots/day.png
            ${KAVRIN_PACKAGING}/screenshots/chart.png
    DEPENDS make_screenshot ${KAVRIN_STAGED}
    COMMENT "Screenshots for the AppStream metadata")
  list(APPEND _kavrin_made ${KAVRIN_PACKAGING}/screenshots/day.png ${KAVRIN_PACKAGING}/screenshots/chart.png)
endif()

# The desktop entry and the metadata, named by the id, in English with
# every language of po/program/ beside it.
configure_file(packaging/kavrin.desktop.in ${KAVRIN_PACKAGING}/kavrin.desktop.in @ONLY)
configure_file(packaging/kavrin.metainfo.xml.in ${KAVRIN_PACKAGING}/kavrin-metainfo.xml.in @ONLY)
foreach(kind IN ITEMS desktop metainfo)
  if(kind STREQUAL "desktop")
    set(_template ${KAVRIN_PACKAGING}/kavrin.desktop.in)
    set(_made_file ${KAVRIN_PACKAGING}/${KAVRIN_APP_ID}.desktop)
    set(_mode desktop)
  else()
    set(_template ${KAVRIN_PACKAGING}/kavrin-metainfo.xml.in)
    set(_made_file ${KAVRIN_PACKAGING}/${KAVRIN_APP_ID}.metainfo.xml)
    set(_mode xml)
  endif()
  add_custom_command(
    OUTPUT ${_made_file}
    COMMAND ${CMAKE_COMMAND} -DMSGFMT=${MSGFMT_EXECUTABLE} -DMODE=${_mode} -DTEMPLATE=${_template}
            -DOUTPUT=${_made_file} "-DPO_FILES=${KAVRIN_PROGRAM_PO_FILES}" -DRULES=${CMAKE_SOURCE_DIR}/po/program
            -P ${CMAKE_SOURCE_DIR}/cmake/translate_packaging.cmake
    DEPENDS ${_template} ${KAVRIN_PROGRAM_PO_FILES} ${CMAKE_SOURCE_DIR}/cmake/translate_packaging.cmake
            ${CMAKE_SOURCE_DIR}/po/program/its/kavrin-metainfo.its ${CMAKE_SOURCE_DIR}/po/program/its/kavrin-metainfo.loc
    COMMENT "The ${kind} file in every language"
    VERBATIM)
  list(APPEND _kavrin_made ${_made_file})
endforeach()

# Manual pages, compressed as distributions ship them (-n: no name or time
# inside, so that every build gives the same bytes).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(page IN ITEMS kavrin.6 kavrin.cs.6)
  add_custom_command(
    OUTPUT ${KAVRIN_PACKAGING}/${page}.gz
    COMMAND ${GZIP_EXECUTABLE} -9nc ${CMAKE_SOURCE_DIR}/packaging/${page} > ${KAVRIN_PACKAGING}/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${page}
    COMMENT "Manual page ${page}")
  list(APPEND _kavrin_made ${KAVRIN_PACKAGING}/${page}.gz)
endforeach()
add_custom_command(
  OUTPUT ${KAVRIN_PACKAGING}/changelog.gz
  COMMAND ${GZIP_EXECUTABLE} -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${KAVRIN_PACKAGING}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
list(APPEND _kavrin_made ${KAVRIN_PACKAGING}/changelog.gz)

add_custom_target(kavrin_packaging ALL DEPENDS ${_kavrin_made})

# Everything an install copies: what ./play.sh builds, so that the install
# command works after it.
add_custom_target(kavrin_installable)
add_dependencies(kavrin_installable kavrin game_folder kavrin_packaging)

# ---- Install rules ----------------------------------------------------------

# Nothing is copied unless everything is there, so that an install from a
# build that is not done leaves no half-installed tree.
set(_kavrin_installed $<TARGET_FILE:kavrin> ${KAVRIN_STAGED} ${KAVRIN_PACKAGING}/changelog.gz
    ${KAVRIN_PACKAGING}/${KAVRIN_APP_ID}.desktop ${KAVRIN_PACKAGING}/${KAVRIN_APP_ID}.metainfo.xml
    ${KAVRIN_PACKAGING}/kavrin.6.gz ${KAVRIN_PACKAGING}/kavrin.cs.6.gz)
foreach(module IN LISTS KAVRIN_FRONTEND_MODULES)
  list(APPEND _kavrin_installed $<TARGET_FILE:${module}>)
endforeach()
if(KAVRIN_HAVE_PICTURES)
  foreach(size IN LISTS KAVRIN_ICON_SIZES)
    list(APPEND _kavrin_installed ${KAVRIN_PACKAGING}/icons/hicolor/${size}x${size}/apps/${KAVRIN_APP_ID}.png)
  endforeach()
endif()
set(_kavrin_quoted "")
foreach(file IN LISTS _kavrin_installed)
  string(APPEND _kavrin_quoted " \"${file}\"")
endforeach()
install(CODE "
  foreach(file IN ITEMS ${_kavrin_quoted})
    if(NOT EXISTS \"\${file}\")
      message(FATAL_ERROR \"Not built yet: \${file}\\nBuild first: cmake --build ${CMAKE_BINARY_DIR}\")
    endif()
  endforeach()")

install(TARGETS kavrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Front ends with a library of their own are loaded at run time from beside
# the program or from LIBDIR/kavrin.
foreach(module IN LISTS KAVRIN_FRONTEND_MODULES)
  install(TARGETS ${module} LIBRARY DESTINATION ${KAVRIN_INSTALL_MODULEDIR})
endforeach()

install(FILES ${KAVRIN_STAGED} DESTINATION ${KAVRIN_INSTALL_GAMEDIR})

install(FILES LICENSE README.md NOT-BUGS.md packaging/copyright ${KAVRIN_PACKAGING}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${KAVRIN_PACKAGING}/${KAVRIN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KAVRIN_PACKAGING}/${KAVRIN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
if(KAVRIN_HAVE_PICTURES)
  install(DIRECTORY ${KAVRIN_PACKAGING}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()
# Completion of the options, where bash-completion looks for it.
install(FILES packaging/kavrin.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME kavrin)
install(FILES ${KAVRIN_PACKAGING}/kavrin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${KAVRIN_PACKAGING}/kavrin.cs.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/cs/man6 RENAME kavrin.6.gz)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
