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

# Section games: the program goes to /usr/games in the package.
set(CPACK_KAVRIN_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_games.cmake)

include(CPack)
