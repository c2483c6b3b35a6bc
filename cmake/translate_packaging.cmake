# The desktop entry or the AppStream metadata with every language of
# po/program/ in it, as msgfmt writes them in each format (Name[cs]=...,
# xml:lang="cs"), one language after another onto the same file. The
# template's name must match po/program/its/kavrin-metainfo.loc for the
# metadata, so that msgfmt takes the rules the template was read with.
#
#   cmake -DMSGFMT=... -DMODE=desktop|xml -DTEMPLATE=... -DOUTPUT=... -DPO_FILES=a.po;b.po
#         -DRULES=SOURCE/po/program -P cmake/translate_packaging.cmake
set(ENV{GETTEXTDATADIRS} ${RULES})
set(_current ${TEMPLATE})
set(_made)
foreach(po IN LISTS PO_FILES)
  get_filename_component(code ${po} NAME_WE)
  set(_next ${TEMPLATE}.${code})
  execute_process(COMMAND ${MSGFMT} --${MODE} --template=${_current} -l ${code} -o ${_next} ${po}
                  RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "msgfmt --${MODE} failed with ${po}")
  endif()
  set(_current ${_next})
  list(APPEND _made ${_next})
endforeach()
file(COPY_FILE ${_current} ${OUTPUT})
if(_made)
  file(REMOVE ${_made})
endif()
