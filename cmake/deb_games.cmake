# Run by cpack after it has installed the tree to pack and before it packs
# it, with the packing's own variables: what a Debian package asks of the
# installed tree.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(_usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

# Debian keeps the programs of games in /usr/games. The program finds its
# files relative to its own folder, and games/ stands beside bin/, so the
# move leaves every relative path as it was.
if(CPACK_KAVRIN_BINDIR STREQUAL "bin")
  file(MAKE_DIRECTORY "${_usr}/games")
  file(RENAME "${_usr}/bin/kavrin" "${_usr}/games/kavrin")
  file(GLOB _left "${_usr}/bin/*")
  if(NOT _left)
    file(REMOVE_RECURSE "${_usr}/bin")
  endif()
endif()
file(GLOB _programs "${_usr}/games/kavrin" "${_usr}/bin/kavrin")
file(GLOB _modules "${_usr}/${CPACK_KAVRIN_MODULEDIR}/*.so")

# The licence is in /usr/share/common-licenses, as the copyright file says.
file(REMOVE "${_usr}/share/doc/kavrin/LICENSE")

# The compiler's name and version, which nothing reads.
find_program(_objcopy objcopy)
if(_objcopy)
  foreach(elf IN LISTS _programs _modules)
    execute_process(COMMAND "${_objcopy}" --remove-section=.comment "${elf}" RESULT_VARIABLE _failed)
    if(_failed)
      message(FATAL_ERROR "objcopy could not take .comment out of ${elf}")
    endif()
  endforeach()
endif()

# The dependencies, read off the program and its modules by dpkg-shlibdeps
# here rather than by CPack: CPack's own reading also gives every package
# with a shared object below /usr/lib maintainer scripts that run ldconfig,
# and the modules are no libraries that anything links with (dpkg runs
# ldconfig by itself where one is needed).
find_program(_shlibdeps dpkg-shlibdeps)
if(NOT _shlibdeps)
  message(FATAL_ERROR "dpkg-shlibdeps is needed to pack (Debian package dpkg-dev)")
endif()
set(_scratch "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(REMOVE_RECURSE "${_scratch}")
file(WRITE "${_scratch}/debian/control" "")
set(_elves)
foreach(elf IN LISTS _programs _modules)
  list(APPEND _elves "-e${elf}")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C "${_shlibdeps}" -O ${_elves}
                WORKING_DIRECTORY "${_scratch}" OUTPUT_VARIABLE _found ERROR_VARIABLE _said RESULT_VARIABLE _failed)
file(REMOVE_RECURSE "${_scratch}")
if(_failed OR NOT _found MATCHES "shlibs:Depends=([^\n]*)")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies: ${_said}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)

# What lintian says of the game's own files and the reasons they stay.
file(COPY "${CPACK_KAVRIN_LINTIAN_OVERRIDES}" DESTINATION "${_usr}/share/lintian/overrides")
file(RENAME "${_usr}/share/lintian/overrides/lintian-overrides" "${_usr}/share/lintian/overrides/kavrin")

# Packed twice, the same bytes: the files' times are the release's unless
# SOURCE_DATE_EPOCH says otherwise.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_KAVRIN_RELEASE_EPOCH}")
endif()
