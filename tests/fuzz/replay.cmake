# Every file of each fuzzing corpus (corpus/NAME/) goes once through its
# libFuzzer target under the sanitizers, so that an input that once broke
# something stays tested. The targets need clang with libFuzzer (Debian
# packages clang and libclang-rt-14-dev); they are built, in build/fuzz of
# the sanitizer build, only where that is present. scripts/fuzz.sh fuzzes
# for longer.
if(NOT KAVRIN_SANITIZE)
  return()
endif()

find_program(KAVRIN_CLANGXX NAMES clang++ clang++-14 DOC "clang++ for the libFuzzer targets")
if(NOT KAVRIN_CLANGXX)
  message(STATUS "clang++ not found (Debian package clang): no fuzzing targets")
  return()
endif()
set(_check ${CMAKE_BINARY_DIR}/fuzz-check)
file(WRITE ${_check}/check.cpp
     "#include <cstddef>\n#include <cstdint>\n"
     "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
execute_process(COMMAND ${KAVRIN_CLANGXX} -fsanitize=fuzzer,address,undefined ${_check}/check.cpp -o ${_check}/check
                RESULT_VARIABLE _linked OUTPUT_QUIET ERROR_QUIET)
if(NOT _linked EQUAL 0)
  message(STATUS "${KAVRIN_CLANGXX} cannot link libFuzzer (Debian package libclang-rt-14-dev): no fuzzing targets")
  return()
endif()

# Only the targets are built there, with the build-time tools of this build
# and through the same compiler launcher (ccache, where ./test.sh has it),
# with line tables only for debugging data: enough for a crash's report.
include(ExternalProject)
set(KAVRIN_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)
set(_fuzz_names number_reader text_file driver stroke_font jokes game recording)
list(TRANSFORM _fuzz_names PREPEND fuzz_ OUTPUT_VARIABLE _fuzz_targets)
if(CMAKE_GENERATOR MATCHES "Make")
  set(_fuzz_build $(MAKE) ${_fuzz_targets})
else()
  set(_fuzz_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${_fuzz_targets})
endif()
ExternalProject_Add(kavrin_fuzz
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${KAVRIN_FUZZ_DIR}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${KAVRIN_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRIN_FUZZ=ON
             -DKAVRIN_SANITIZE=ON -DKAVRIN_TESTS=OFF -DKAVRIN_BENCHMARKS=OFF -DKAVRIN_WINDOW=OFF
             -DKAVRIN_TERMINAL=OFF -DKAVRIN_HOST_TOOLS=${CMAKE_BINARY_DIR}/tools
  CMAKE_CACHE_ARGS -DCMAKE_CXX_COMPILER_LAUNCHER:STRING=${CMAKE_CXX_COMPILER_LAUNCHER}
                   "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO:STRING=-O2 -g1 -DNDEBUG"
  BUILD_COMMAND ${_fuzz_build}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  DEPENDS ${KAVRIN_TOOLS})

foreach(name IN LISTS _fuzz_names)
  add_test(NAME fuzz_corpus_${name}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/replay.sh ${KAVRIN_FUZZ_DIR}/tests/fuzz/fuzz_${name}
                   ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
endforeach()
