# The terminal front end: its waits on a pseudo-terminal of the test
# process, and the real binary in tmux, on a private server.
if(NOT KAVRIN_HAVE_TERMINAL)
  return()
endif()

target_sources(kavrin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/terminal/terminal_test.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/terminal/sixel_test.cpp)
target_link_libraries(kavrin_tests PRIVATE kavrin_terminal_objects)

add_test(NAME terminal_e2e
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/terminal/e2e.sh $<TARGET_FILE:kavrin> ${KAVRIN_GAME_DIR})
set_tests_properties(terminal_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)

add_test(NAME terminal_sixel_e2e
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/terminal/sixel_e2e.sh $<TARGET_FILE:kavrin> ${KAVRIN_GAME_DIR}
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden)
set_tests_properties(terminal_sixel_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
