# The translators' files checked with the gettext tools themselves.
if(XGETTEXT_EXECUTABLE AND MSGCMP_EXECUTABLE)
  add_test(NAME translations
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/translations_test.sh ${CMAKE_SOURCE_DIR} ${XGETTEXT_EXECUTABLE}
                   ${MSGFMT_EXECUTABLE} ${MSGCMP_EXECUTABLE} ${CMAKE_COMMAND} ${PROJECT_VERSION} ${KAVRIN_XGETTEXT_OPTIONS})
else()
  message(WARNING "xgettext or msgcmp not found: the translations test is left out (Debian package gettext)")
endif()

# The language chosen at the real program, through a pipe.
add_test(NAME language_pipe COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/language_pipe_test.sh $<TARGET_FILE:kavrin>)

# The desktop entry and the metadata made from po/program/, as installed.
add_test(NAME translations_packaging
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/translations_packaging_test.sh ${CMAKE_SOURCE_DIR}
                 ${KAVRIN_PACKAGING}/${KAVRIN_APP_ID}.desktop ${KAVRIN_PACKAGING}/${KAVRIN_APP_ID}.metainfo.xml)
