# Golden images: on a mismatch the image the test drew is written here.
target_compile_definitions(kavrin_tests PRIVATE KAVRIN_GOLDEN_ACTUAL_DIR="${CMAKE_BINARY_DIR}/golden-actual")
