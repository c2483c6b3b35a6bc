# A Debian package of the installed tree: cpack -G DEB in the build folder.
# Its dependencies come from dpkg-shlibdeps (Debian package dpkg-dev), which
# reads them off the program and its modules.

set(KAVRIN_MAINTAINER "Kavrin team <kavrin@kavrin.example>" CACHE STRING
    "Maintainer field of the Debian package: name <address>")

set(CPACK_PACKAGE_NAME kavrin)
set(CPACK_PACKAGE_VENDOR "tým Kavrin")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KAVRIN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based mining company game with Czech texts")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KAVRIN_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The extended description; CPack puts the summary above it and indents it
# as dpkg wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kavrin is a single-player, turn-based business game. You run a mining
company one day at a time: your miners dig ore, you sell it at the day's
price, a random event may strike, and you buy food for the miners, for
miners without food leave. Then you may hire miners, buy machines or pay
bribes. After each day a chart shows the history of the prices and the
miners; the game ends when no miners are left, with your score.

The game plays in a desktop window, full screen in a text terminal (over
SSH too), or in plain text for pipes, scripts and screen readers.")

# Section games: the program goes to /usr/games in the package; the rest of
# what the package asks of the tree is done there too (cmake/deb_games.cmake).
set(CPACK_KAVRIN_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_KAVRIN_MODULEDIR ${KAVRIN_INSTALL_MODULEDIR})
set(CPACK_KAVRIN_LINTIAN_OVERRIDES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_games.cmake)

# The release day's midnight (UTC) in seconds since 1970: the time of every
# file in the package, so that packing twice gives the same bytes.
string(REGEX MATCH "^([0-9]+)-0?([0-9]+)-0?([0-9]+)$" _date "${KAVRIN_RELEASE_DATE}")
set(_y ${CMAKE_MATCH_1})
set(_m ${CMAKE_MATCH_2})
set(_d ${CMAKE_MATCH_3})
if(_m LESS_EQUAL 2)
  math(EXPR _y "${_y} - 1")
  math(EXPR _m "${_m} + 9")
else()
  math(EXPR _m "${_m} - 3")
endif()
math(EXPR _era "${_y} / 400")
math(EXPR _yoe "${_y} - ${_era} * 400")
math(EXPR _doe "${_yoe} * 365 + ${_yoe} / 4 - ${_yoe} / 100 + (153 * ${_m} + 2) / 5 + ${_d} - 1")
math(EXPR CPACK_KAVRIN_RELEASE_EPOCH "(${_era} * 146097 + ${_doe} - 719468) * 86400")

include(CPack)
