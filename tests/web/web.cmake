# Tests of the browser build, in its own build folder (ctest --test-dir
# build-web): the site in Debian's Chromium through playwright-core, whose
# node modules ./test.sh installs into build-web/e2e/ from the committed
# package-lock.json; the static server; and the build without a network.
enable_testing()

find_program(KAVRIN_NODE NAMES node nodejs REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(_web_tests ${CMAKE_SOURCE_DIR}/tests/web)

foreach(t golden phases scale phone broken_site games)
  add_test(NAME web_${t} COMMAND ${KAVRIN_NODE} ${_web_tests}/${t}_test.js ${KAVRIN_SITE_DIR})
  set_tests_properties(web_${t} PROPERTIES
    ENVIRONMENT NODE_PATH=${CMAKE_BINARY_DIR}/e2e/node_modules
    SKIP_RETURN_CODE 77
    TIMEOUT 180)
endforeach()

add_test(NAME web_serve COMMAND ${KAVRIN_NODE} ${_web_tests}/serve_test.js ${KAVRIN_SITE_DIR})

add_test(NAME web_build_offline
         COMMAND ${_web_tests}/offline_build.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/offline-build)
set_tests_properties(web_build_offline PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
