# Run by cpack after it has installed the tree to pack and before it packs
# it: Debian keeps the programs of games in /usr/games. The program finds its
# files relative to its own folder, and games/ stands beside bin/, so the
# move leaves every relative path as it was.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_KAVRIN_BINDIR STREQUAL "bin")
  set(_usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
  file(MAKE_DIRECTORY "${_usr}/games")
  file(RENAME "${_usr}/bin/kavrin" "${_usr}/games/kavrin")
  file(GLOB _left "${_usr}/bin/*")
  if(NOT _left)
    file(REMOVE_RECURSE "${_usr}/bin")
  endif()
endif()
