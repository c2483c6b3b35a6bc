# The fonts, converted at build time by our own tools from the system's GNU
# Unifont and Hershey font data.

set(KAVRIN_UNIFONT_HEX /usr/share/unifont/unifont.hex CACHE FILEPATH
    "GNU Unifont hex file (Debian package unifont)")
if(NOT EXISTS ${KAVRIN_UNIFONT_HEX})
  message(FATAL_ERROR "GNU Unifont not found at ${KAVRIN_UNIFONT_HEX}: install the Debian package unifont "
                      "or set KAVRIN_UNIFONT_HEX")
endif()
set(KAVRIN_HERSHEY_TRIPLEX /usr/share/hershey-fonts/rowmant.jhf CACHE FILEPATH
    "Hershey Roman Triplex glyphs (Debian package hershey-fonts-data)")
if(NOT EXISTS ${KAVRIN_HERSHEY_TRIPLEX})
  message(FATAL_ERROR "Hershey Roman Triplex not found at ${KAVRIN_HERSHEY_TRIPLEX}: install the Debian package "
                      "hershey-fonts-data or set KAVRIN_HERSHEY_TRIPLEX")
endif()

# Console font: 256 glyphs of 8 x 16 pixels, one per code page 852 byte.
add_custom_command(
  OUTPUT ${KAVRIN_GENERATED}/console_font_table.inc
  COMMAND unifont_cp852 ${KAVRIN_UNIFONT_HEX} ${KAVRIN_GENERATED}/console_font_table.inc
  DEPENDS unifont_cp852 ${KAVRIN_UNIFONT_HEX}
  COMMENT "Console font from GNU Unifont")
add_custom_target(kavrin_console_font DEPENDS ${KAVRIN_GENERATED}/console_font_table.inc)
add_dependencies(kavrin_screen kavrin_console_font)

# Stroked triplex font, with the acknowledgement its licence asks to ship
# beside it.
add_custom_command(
  OUTPUT ${KAVRIN_GAME_DIR}/TRIP.CHR
  COMMAND hershey_trip ${KAVRIN_HERSHEY_TRIPLEX} ${KAVRIN_GAME_DIR}/TRIP.CHR
  DEPENDS hershey_trip ${KAVRIN_HERSHEY_TRIPLEX}
  COMMENT "Stroked triplex font from the Hershey fonts")
add_custom_command(
  OUTPUT ${KAVRIN_GAME_DIR}/HERSHEY-FONTS.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/fonts/HERSHEY-FONTS.txt ${KAVRIN_GAME_DIR}/HERSHEY-FONTS.txt
  DEPENDS ${CMAKE_SOURCE_DIR}/fonts/HERSHEY-FONTS.txt)
list(APPEND KAVRIN_STAGED ${KAVRIN_GAME_DIR}/TRIP.CHR ${KAVRIN_GAME_DIR}/HERSHEY-FONTS.txt)
