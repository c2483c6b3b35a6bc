# The terminal front end: the real binary in tmux, on a private server.
if(NOT KAVRIN_HAVE_TERMINAL)
  return()
endif()

add_test(NAME terminal_e2e
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/terminal_e2e.sh $<TARGET_FILE:kavrin> ${KAVRIN_GAME_DIR})
set_tests_properties(terminal_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
