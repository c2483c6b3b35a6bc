# The terminal front end: its waits on a pseudo-terminal of the test
# process, and the real binary in tmux, on a private server.
if(NOT KAVRIN_HAVE_TERMINAL)
  return()
endif()

# A test program of its own: each front end's objects bring the module's one
# entry point, so two front ends cannot share a program.
add_executable(kavrin_terminal_tests ${CMAKE_CURRENT_SOURCE_DIR}/terminal/terminal_test.cpp)
target_link_libraries(kavrin_terminal_tests PRIVATE kavrin_core kavrin_terminal_objects GTest::gtest_main)
gtest_discover_tests(kavrin_terminal_tests DISCOVERY_TIMEOUT 60)

add_test(NAME terminal_e2e
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/terminal_e2e.sh $<TARGET_FILE:kavrin> ${KAVRIN_GAME_DIR})
set_tests_properties(terminal_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
