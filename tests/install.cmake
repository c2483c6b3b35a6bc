# The installed game and its Debian package, each in a temporary folder.
set(_kavrin_install_options)
set(_kavrin_install_env)
if(KAVRIN_HAVE_WINDOW)
  # A quick look at the installed window too, as the window's tests run it.
  list(APPEND _kavrin_install_options window)
  set(_kavrin_install_env ${_window_test_env})
endif()
add_test(NAME install COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${CMAKE_BINARY_DIR} ${_kavrin_install_options})
set(_kavrin_install_tests install)
# What ./play.sh builds installs with --prefix, as the README says, into a
# game that plays. The sanitized build is not what ./play.sh builds.
if(NOT KAVRIN_SANITIZE)
  add_test(NAME install_after_play
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${CMAKE_BINARY_DIR} ${_kavrin_install_options} play-build)
  list(APPEND _kavrin_install_tests install_after_play)
endif()

# A sanitized build is no package to ship, so lintian judges only the other.
set(_kavrin_package_options ${_kavrin_install_options})
if(NOT KAVRIN_SANITIZE)
  list(APPEND _kavrin_package_options lintian)
endif()
add_test(NAME package COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_test.sh ${CMAKE_BINARY_DIR} ${_kavrin_package_options})
set_tests_properties(${_kavrin_install_tests} package PROPERTIES TIMEOUT 300 ENVIRONMENT "${_kavrin_install_env}")

# What ./play.sh and the build scripts say: in the language the program
# speaks before one is chosen, from the program's catalogues.
add_test(NAME script_words COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/script_words_test.sh $<TARGET_FILE:kavrin>
                                   ${CMAKE_SOURCE_DIR})
