# The reader front end: the announcer both it and the page tell the screen
# with, as a table of cases, and the real program through a pipe (the
# golden transcripts) and in tmux.
target_sources(kavrin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/reader/announcer_test.cpp)

add_test(NAME reader_e2e COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/reader/e2e.sh $<TARGET_FILE:kavrin>)
set_tests_properties(reader_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
