# libFuzzer targets, built with clang when it is there (the rest of the build uses the default
# compiler, so each target is compiled on its own), each with a short bounded run in ctest;
# scripts/fuzz runs them for longer.
#
#   kite_fuzz_target(NAME SOURCES file... [LINK flag...] [DEPENDS target...])
find_program(KITE_CLANGXX NAMES clang++ clang++-14)

function(kite_fuzz_target name)
  if(NOT KITE_CLANGXX)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;DEPENDS" ${ARGN})
  file(GLOB fuzz_headers ${CMAKE_SOURCE_DIR}/server/*.h ${CMAKE_SOURCE_DIR}/server/cluster/*.h ${CMAKE_SOURCE_DIR}/src/wire/*.h
       ${CMAKE_SOURCE_DIR}/src/platform/net/*.h ${CMAKE_SOURCE_DIR}/tests/net/*.h)
  set(binary ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${binary}
    COMMAND ${KITE_CLANGXX} -std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
            -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/src -I${CMAKE_SOURCE_DIR}/tests
            -isystem ${CMAKE_BINARY_DIR}/generated ${ARG_SOURCES} ${ARG_LINK} -o ${binary}
    DEPENDS ${ARG_SOURCES} ${fuzz_headers} ${CMAKE_BINARY_DIR}/generated/wire/kite_generated.h
    COMMENT "Building the fuzz target ${name} with clang")
  add_custom_target(${name}_build ALL DEPENDS ${binary})
  add_dependencies(${name}_build kite_wire ${ARG_DEPENDS})
  add_test(NAME ${name}_short COMMAND ${binary} -seed=1 -max_total_time=20
                                      -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${name}-crash-)
endfunction()

# The wire protocol's sources, which every fuzz target links.
set(KITE_WIRE_SOURCES ${CMAKE_SOURCE_DIR}/src/wire/protocol.cpp ${CMAKE_SOURCE_DIR}/src/wire/codec.cpp
    ${CMAKE_SOURCE_DIR}/src/wire/validate.cpp ${CMAKE_SOURCE_DIR}/src/wire/endpoint.cpp)
