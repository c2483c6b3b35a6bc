# Front ends that need a library of their own are modules, opened at run time
# only when chosen, so that the plain game never loads their libraries. Each
# is staged beside the program as kavrin-NAME.so and listed in
# KAVRIN_FRONTEND_MODULES (target names) for installing.
#
#   kavrin_frontend_module(NAME SOURCES source... LIBS library...)
#
# makes the target kavrin_NAME and an object library kavrin_NAME_objects of
# the same sources, for tests and benchmarks that use the front end directly.
set(KAVRIN_FRONTEND_MODULES "")
function(kavrin_frontend_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  add_library(kavrin_${name}_objects OBJECT ${arg_SOURCES})
  set_target_properties(kavrin_${name}_objects PROPERTIES
    POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(kavrin_${name}_objects PUBLIC kavrin_frontend_parts ${arg_LIBS})
  add_library(kavrin_${name} MODULE)
  target_link_libraries(kavrin_${name} PRIVATE kavrin_${name}_objects)
  set_target_properties(kavrin_${name} PROPERTIES
    PREFIX "" OUTPUT_NAME kavrin-${name}
    LIBRARY_OUTPUT_DIRECTORY ${KAVRIN_GAME_DIR})
  # Only the module's one entry point is seen from outside; the sanitizers'
  # runtime lives in the program, so a sanitized module leaves it undefined.
  target_link_options(kavrin_${name} PRIVATE -Wl,--exclude-libs,ALL)
  if(NOT KAVRIN_SANITIZE)
    target_link_options(kavrin_${name} PRIVATE -Wl,--no-undefined)
  endif()
  add_dependencies(game_folder kavrin_${name})
  set(KAVRIN_FRONTEND_MODULES ${KAVRIN_FRONTEND_MODULES} kavrin_${name} PARENT_SCOPE)
endfunction()
