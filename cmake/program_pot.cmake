# po/program/kavrin-program.pot made from the sources: every word(),
# words() and W_() of the layers around the game, the page's words and the
# script_says lines of the scripts that build and start the game, then
# the desktop entry's names and the AppStream metadata's texts, so that a
# translator's one .po covers them all. Run from the source folder, by the
# target program-pot and by the test translations:
#
#   cmake -DXGETTEXT=... -DVERSION=... -DOUTPUT=FILE -P cmake/program_pot.cmake
set(_options --from-code=UTF-8 --add-comments=TRANSLATORS: --add-location=file --package-name=Kavrin
             --package-version=${VERSION} "--copyright-holder=tým Kavrin" --msgid-bugs-address=kavrin@kavrin.example)
file(GLOB _sources RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
     main.cpp base/*.cpp screen/*.cpp frontend/*.cpp frontend/parts/*.cpp run/*.cpp web/words.js play.sh scripts/*.sh)
list(SORT _sources)
foreach(step IN ITEMS sources desktop metainfo)
  if(step STREQUAL "sources")
    set(_command ${XGETTEXT} ${_options} --keyword= --keyword=W_ --keyword=word:2 --keyword=words:2 --keyword=script_says -o ${OUTPUT}
                 ${_sources})
  elseif(step STREQUAL "desktop")
    set(_command ${XGETTEXT} ${_options} --join-existing --language=Desktop -o ${OUTPUT} packaging/kavrin.desktop.in)
  else()
    set(_command ${XGETTEXT} ${_options} --join-existing --its=po/program/its/kavrin-metainfo.its -o ${OUTPUT}
                 packaging/kavrin.metainfo.xml.in)
  endif()
  execute_process(COMMAND ${_command} RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "xgettext failed on the ${step}")
  endif()
endforeach()
