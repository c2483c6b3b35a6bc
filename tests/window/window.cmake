# The desktop window: unit tests of its key handling (tests/window/), and
# the real binary in a private X server.
if(NOT KAVRIN_HAVE_WINDOW)
  return()
endif()

target_sources(kavrin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/window/key_role_test.cpp)
target_link_libraries(kavrin_tests PRIVATE kavrin_window_objects)

set(_window_test_env "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/e2e/lsan.supp:print_suppressions=0")
if(KAVRIN_SANITIZE)
  # Mesa's OpenGL driver leaks a little at exit from a module it has already
  # unloaded, where no suppression can name it. Sanitized runs check our code,
  # so they draw with SDL's software renderer and leave OpenGL unloaded.
  list(APPEND _window_test_env SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)
endif()

find_package(X11)
if(X11_FOUND)
  add_executable(wm_delete ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wm_delete.cpp)
  target_link_libraries(wm_delete PRIVATE X11::X11)
  add_executable(window_watch ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_watch.cpp)
  target_link_libraries(window_watch PRIVATE X11::X11)
  add_executable(bind_keysym ${CMAKE_CURRENT_SOURCE_DIR}/e2e/bind_keysym.cpp)
  target_link_libraries(bind_keysym PRIVATE X11::X11)
  add_test(NAME window_e2e
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/e2e.sh $<TARGET_FILE:kavrin> ${KAVRIN_GAME_DIR}
                   $<TARGET_FILE:wm_delete> $<TARGET_FILE:window_watch> $<TARGET_FILE:bind_keysym>)
  set_tests_properties(window_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "${_window_test_env}")
  add_test(NAME window_comforts
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/comforts.sh $<TARGET_FILE:kavrin> ${KAVRIN_GAME_DIR}
                   $<TARGET_FILE:wm_delete> ${CMAKE_CURRENT_SOURCE_DIR}/golden)
  set_tests_properties(window_comforts PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "${_window_test_env}")
  # The day's mine's last screen in the window: its line on the clipboard.
  add_executable(clipboard_read ${CMAKE_CURRENT_SOURCE_DIR}/e2e/clipboard_read.cpp)
  target_link_libraries(clipboard_read PRIVATE X11::X11)
  add_test(NAME daily_window_e2e
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run/daily_window_e2e.sh $<TARGET_FILE:kavrin> ${KAVRIN_GAME_DIR}
                   $<TARGET_FILE:clipboard_read>)
  set_tests_properties(daily_window_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "${_window_test_env}")
endif()

# Without a usable display the window gives way to the terminal or to plain text.
set(_fallback_options)
if(KAVRIN_HAVE_TERMINAL)
  list(APPEND _fallback_options terminal)
endif()
add_test(NAME window_fallback
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/fallback.sh $<TARGET_FILE:kavrin> ${KAVRIN_GAME_DIR} ${_fallback_options})
set_tests_properties(window_fallback PROPERTIES ENVIRONMENT "${_window_test_env}")
