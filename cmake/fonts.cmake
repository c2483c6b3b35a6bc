# The fonts, converted at build time by our own tools from the system's GNU
# Unifont and Hershey font data, and the PNG writer of the headless front end.

set(KAVRIN_UNIFONT_HEX /usr/share/unifont/unifont.hex CACHE FILEPATH
    "GNU Unifont hex file (Debian package unifont)")
if(NOT EXISTS ${KAVRIN_UNIFONT_HEX})
  message(FATAL_ERROR "GNU Unifont not found at ${KAVRIN_UNIFONT_HEX}: install the Debian package unifont "
                      "or set KAVRIN_UNIFONT_HEX")
endif()

# Console font: 256 glyphs of 8 x 16 pixels, one per code page 852 byte.
add_executable(unifont_cp852 tools/unifont_cp852.cpp)
target_include_directories(unifont_cp852 PRIVATE ${KAVRIN_GENERATED})
add_dependencies(unifont_cp852 kavrin_generated)
add_custom_command(
  OUTPUT ${KAVRIN_GENERATED}/console_font_table.inc
  COMMAND unifont_cp852 ${KAVRIN_UNIFONT_HEX} ${KAVRIN_GENERATED}/console_font_table.inc
  DEPENDS unifont_cp852 ${KAVRIN_UNIFONT_HEX}
  COMMENT "Console font from GNU Unifont")
add_custom_target(kavrin_console_font DEPENDS ${KAVRIN_GENERATED}/console_font_table.inc)
add_dependencies(kavrin_core kavrin_console_font)

# PNG images of the screen.
find_package(PNG REQUIRED)
target_sources(kavrin_core PRIVATE ${CMAKE_SOURCE_DIR}/screen/png.cpp)
target_link_libraries(kavrin_core PUBLIC PNG::PNG)
