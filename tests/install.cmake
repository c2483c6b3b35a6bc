# The installed game and its Debian package, each in a temporary folder.
add_test(NAME install COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install PROPERTIES TIMEOUT 300)

# A sanitized build is no package to ship, so lintian judges only the other.
if(KAVRIN_SANITIZE)
  set(_kavrin_lint no-lintian)
else()
  set(_kavrin_lint lintian)
endif()
add_test(NAME package COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_test.sh ${CMAKE_BINARY_DIR} ${_kavrin_lint})
set_tests_properties(package PROPERTIES TIMEOUT 300)
