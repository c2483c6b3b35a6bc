# The game in other languages than Czech. po/kavrin.pot holds every text of
# game/texty.h as xgettext collects it; po/LANGUAGE.po translates them, the
# Czech texts being the message ids. Each .po is compiled and checked with
# msgfmt --check, and po_catalogue turns what msgfmt compiled into the
# tables the game looks its texts up in, built into the program: one way
# for every front end, the browser included. The introduction and the jokes
# of a language are data/kavint.LANGUAGE.txt and data/VTIPY.LANGUAGE.TXT,
# staged beside the Czech ones when they are there.
#
#   cmake --build build --target pot        po/kavrin.pot afresh from game/texty.h
#   cmake --build build --target update-po  po/*.po merged with it (msgmerge)
#
# Sets KAVRIN_LANGUAGE_FILES, the staged siblings' names (the browser build
# embeds them), and KAVRIN_XGETTEXT_OPTIONS, for the tests.

find_program(MSGFMT_EXECUTABLE msgfmt)
if(NOT MSGFMT_EXECUTABLE)
  message(FATAL_ERROR "msgfmt not found: the translations need GNU gettext (Debian package gettext)")
endif()
find_program(XGETTEXT_EXECUTABLE xgettext)
find_program(MSGMERGE_EXECUTABLE msgmerge)
find_program(MSGCMP_EXECUTABLE msgcmp)

file(GLOB KAVRIN_PO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
# A sibling added later is noticed as a new catalogue is.
file(GLOB _kavrin_siblings CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/data
     ${CMAKE_SOURCE_DIR}/data/kavint.*.txt ${CMAKE_SOURCE_DIR}/data/VTIPY.*.TXT)
# A catalogue checked and compiled with msgfmt: PO into MO, named
# PREFIX + its language's code; appends the .mo to MO_FILES and CODE=MO to
# ARGS, as po_catalogue takes them.
function(kavrin_compile_catalogue po prefix mo_files args)
  get_filename_component(code ${po} NAME_WE)
  file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${po})
  set(mo ${KAVRIN_GENERATED}/po/${prefix}${code}.mo)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KAVRIN_GENERATED}/po
    COMMAND ${MSGFMT_EXECUTABLE} --check -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Catalogue ${shown}")
  set(${mo_files} ${${mo_files}} ${mo} PARENT_SCOPE)
  set(${args} ${${args}} ${code}=${mo} PARENT_SCOPE)
endfunction()

set(KAVRIN_LANGUAGE_FILES)
set(_kavrin_mo_files)
set(_kavrin_catalogue_args)
foreach(po IN LISTS KAVRIN_PO_FILES)
  get_filename_component(code ${po} NAME_WE)
  kavrin_compile_catalogue(${po} "" _kavrin_mo_files _kavrin_catalogue_args)

  # The language's own introduction and jokes, named as the game looks for
  # them (game/jazyky.h): the code before the last dot.
  foreach(f kavint.${code}.txt VTIPY.${code}.TXT)
    if(f IN_LIST _kavrin_siblings)
      add_custom_command(
        OUTPUT ${KAVRIN_GAME_DIR}/${f}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/${f} ${KAVRIN_GAME_DIR}/${f}
        DEPENDS ${CMAKE_SOURCE_DIR}/data/${f})
      list(APPEND KAVRIN_STAGED ${KAVRIN_GAME_DIR}/${f})
      list(APPEND KAVRIN_LANGUAGE_FILES ${f})
    endif()
  endforeach()
endforeach()

# The program's own words (base/words.h): English message ids, collected
# from the program's sources into po/program/kavrin-program.pot, and one
# po/program/LANGUAGE.po for each other language.
file(GLOB KAVRIN_PROGRAM_PO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/program/*.po)
set(_kavrin_program_mo_files)
set(_kavrin_program_args)
foreach(po IN LISTS KAVRIN_PROGRAM_PO_FILES)
  kavrin_compile_catalogue(${po} program- _kavrin_program_mo_files _kavrin_program_args)
endforeach()
add_custom_command(
  OUTPUT ${KAVRIN_GENERATED}/program_words.inc
  COMMAND po_catalogue --program ${KAVRIN_GENERATED}/program_words.inc ${_kavrin_program_args}
  DEPENDS po_catalogue ${_kavrin_program_mo_files}
  COMMENT "The program's words' tables")
add_custom_target(kavrin_program_words DEPENDS ${KAVRIN_GENERATED}/program_words.inc)
add_dependencies(kavrin_words kavrin_program_words)
if(TARGET kavrin_host_tools)
  add_dependencies(kavrin_program_words kavrin_host_tools)
endif()

add_custom_command(
  OUTPUT ${KAVRIN_GENERATED}/catalogues.inc
  COMMAND po_catalogue ${KAVRIN_GENERATED}/catalogues.inc ${_kavrin_catalogue_args}
  DEPENDS po_catalogue ${_kavrin_mo_files}
  COMMENT "The translations' tables")
add_custom_target(kavrin_catalogues DEPENDS ${KAVRIN_GENERATED}/catalogues.inc)
add_dependencies(kavrin_game kavrin_catalogues)
if(TARGET kavrin_host_tools)  # the browser build runs the tool of its host build
  add_dependencies(kavrin_catalogues kavrin_host_tools)
endif()

# The template, from the sources: only N_("...") texts, with the comments
# for translators, and file names without line numbers, so that it changes
# only when a text does.
set(KAVRIN_XGETTEXT_OPTIONS
  --language=C++ --from-code=UTF-8 --keyword= --keyword=N_ --add-comments=TRANSLATORS:
  --add-location=file --package-name=Kavrin --package-version=${PROJECT_VERSION}
  "--copyright-holder=tým Kavrin" --msgid-bugs-address=kavrin@kavrin.example)
if(XGETTEXT_EXECUTABLE)
  # The program's words: cmake/program_pot.cmake says where they are.
  add_custom_target(program-pot
    COMMAND ${CMAKE_COMMAND} -DXGETTEXT=${XGETTEXT_EXECUTABLE} -DVERSION=${PROJECT_VERSION}
            -DOUTPUT=po/program/kavrin-program.pot -P cmake/program_pot.cmake
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "po/program/kavrin-program.pot from the program's sources and the desktop's files"
    VERBATIM)
  add_custom_target(pot
    COMMAND ${XGETTEXT_EXECUTABLE} ${KAVRIN_XGETTEXT_OPTIONS} -o po/kavrin.pot game/texty.h
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "po/kavrin.pot from game/texty.h"
    VERBATIM)
  if(MSGMERGE_EXECUTABLE)
    set(_kavrin_merges)
    foreach(po IN LISTS KAVRIN_PO_FILES)
      list(APPEND _kavrin_merges COMMAND ${MSGMERGE_EXECUTABLE} --quiet --update --backup=none ${po} po/kavrin.pot)
    endforeach()
    add_custom_target(update-po ${_kavrin_merges}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      COMMENT "po/*.po merged with po/kavrin.pot"
      VERBATIM)
    add_dependencies(update-po pot)
  endif()
endif()
