# Golden images: on a mismatch the image the test drew is written here.
target_compile_definitions(kavrin_tests PRIVATE KAVRIN_GOLDEN_ACTUAL_DIR="${CMAKE_BINARY_DIR}/golden-actual")

# The font tools stop the build, writing nothing, when their source data
# lack glyphs (here: no data at all).
foreach(tool unifont_cp852 hershey_trip)
  add_test(NAME ${tool}_fails_without_glyphs
           COMMAND sh -c "rm -f \"$2\"; \"$1\" /dev/null \"$2\" 2>/dev/null; test $? -eq 1 && test ! -e \"$2\""
                   sh $<TARGET_FILE:${tool}> ${CMAKE_CURRENT_BINARY_DIR}/${tool}-output)
endforeach()
