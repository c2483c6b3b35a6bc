# Tests of the browser build, in its own build folder (ctest --test-dir
# build-web): the site in Debian's Chromium through playwright-core, audited
# by axe-core and Lighthouse, whose node modules ./test.sh installs into
# build-web/e2e/ from the committed package-lock.json; the site as an
# installable app that plays offline; the static server; and the build
# without a network.
enable_testing()

find_program(KAVRIN_NODE NAMES node nodejs REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(_web_tests ${CMAKE_SOURCE_DIR}/tests/web)

foreach(t golden phases scale phone page controls watching launch broken_site axe lighthouse language language_states games long_game storage links daily)
  add_test(NAME web_${t} COMMAND ${KAVRIN_NODE} ${_web_tests}/${t}_test.js ${KAVRIN_SITE_DIR})
  set_tests_properties(web_${t} PROPERTIES
    ENVIRONMENT NODE_PATH=${CMAKE_BINARY_DIR}/e2e/node_modules
    SKIP_RETURN_CODE 77
    TIMEOUT 180)
endforeach()

# The site as an app: installable, offline, replaced whole by a new build,
# which the test makes from the build's own arguments for the site.
add_test(NAME web_app COMMAND ${KAVRIN_NODE} ${_web_tests}/app_test.js ${KAVRIN_SITE_DIR} ${KAVRIN_SITE_ARGS})
set_tests_properties(web_app PROPERTIES
  ENVIRONMENT NODE_PATH=${CMAKE_BINARY_DIR}/e2e/node_modules
  SKIP_RETURN_CODE 77
  TIMEOUT 180)

# The list of the functions that wait (frontend/web_waits.txt), checked: the
# same game built for node with Asyncify's assertions, which trap when a wait
# unwinds through a function not on the list, is played through every kind
# of wait; the names in the trap say what to add.
add_executable(kavrin_asyncify_check ${CMAKE_SOURCE_DIR}/main.cpp)
target_link_libraries(kavrin_asyncify_check PRIVATE kavrin_game kavrin_run)
add_dependencies(kavrin_asyncify_check game_folder)
target_link_options(kavrin_asyncify_check PRIVATE ${_kavrin_web_link_options}
                    -sENVIRONMENT=node -sASSERTIONS=1 --profiling-funcs)
set_target_properties(kavrin_asyncify_check PROPERTIES
  CXX_COMPILER_LAUNCHER "${_with_node_path}"
  CXX_LINKER_LAUNCHER "${_with_node_path};sh;${CMAKE_SOURCE_DIR}/cmake/web_link.sh"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/asyncify-check
  OUTPUT_NAME kavrin
  SUFFIX .js
  LINK_DEPENDS "${_embedded}")
add_test(NAME web_asyncify_list
         COMMAND ${KAVRIN_NODE} ${_web_tests}/asyncify_test.js ${CMAKE_BINARY_DIR}/asyncify-check/kavrin.js)

add_test(NAME web_serve COMMAND ${KAVRIN_NODE} ${_web_tests}/serve_test.js ${KAVRIN_SITE_DIR})

# The page's code, its tools and these tests as ESLint and Prettier want
# them (eslint.config.cjs, .prettierrc.json).
add_test(NAME web_lint
         COMMAND sh -c "${CMAKE_BINARY_DIR}/e2e/node_modules/.bin/eslint web tests/web eslint.config.cjs && ${CMAKE_BINARY_DIR}/e2e/node_modules/.bin/prettier --check web/*.js web/tools/*.js tests/web/*.js eslint.config.cjs"
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(web_lint PROPERTIES ENVIRONMENT NODE_PATH=${CMAKE_BINARY_DIR}/e2e/node_modules)

add_test(NAME web_build_offline COMMAND ${_web_tests}/offline_build.sh ${CMAKE_BINARY_DIR})
set_tests_properties(web_build_offline PROPERTIES SKIP_RETURN_CODE 77)

# The longest tests start first, as in the native build (tests/CMakeLists.txt).
foreach(t_cost web_storage:81 web_daily:45 web_language:40 web_language_states:38 web_controls:34 web_scale:34
        web_games:32 web_launch:23 web_watching:22 web_golden:19 web_app:18 web_lighthouse:18 web_long_game:17
        web_phases:11)
  string(REPLACE ":" ";" t_cost ${t_cost})
  list(GET t_cost 0 t)
  list(GET t_cost 1 cost)
  set_tests_properties(${t} PROPERTIES COST ${cost})
endforeach()
