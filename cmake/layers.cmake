# The layers of the code as build targets. Each layer is one static library made of the
# .cpp files of its folders; it links the layers it uses and nothing else, and
# layer_check (cmake/layer_check.cpp) fails the build on an include that the declared
# uses and outside headers do not allow.
#
#   kite_layer(NAME DIRS folder... [USES layer...] [LIBS target...] [PRIVATE_LIBS target...]
#              [HEADERS prefix...] [PUBLIC_HEADERS prefix...] [FILES_ACYCLIC] [NO_LIBRARY])
#
# DIRS are folders of the project (src/flight); USES are other layers; LIBS and
# PRIVATE_LIBS outside libraries; HEADERS the outside headers the layer's own files may
# include (<sqlite3.h>), PUBLIC_HEADERS those its users may include too (<glm/...>).
# FILES_ACYCLIC asks that its files include each other without a cycle. NO_LIBRARY
# declares the rules only (an executable's folder, built by its own target).

set_property(GLOBAL PROPERTY KITE_LAYER_LINES "include-roots src .")

function(kite_layer name)
  cmake_parse_arguments(ARG "FILES_ACYCLIC;NO_LIBRARY" ""
                        "DIRS;USES;LIBS;PRIVATE_LIBS;HEADERS;PUBLIC_HEADERS" ${ARGN})
  set(lines "layer ${name}")
  list(JOIN ARG_DIRS " " dirs)
  list(APPEND lines "dirs ${dirs}")
  if(ARG_USES)
    list(JOIN ARG_USES " " uses)
    list(APPEND lines "uses ${uses}")
  endif()
  if(ARG_HEADERS)
    list(JOIN ARG_HEADERS " " headers)
    list(APPEND lines "headers ${headers}")
  endif()
  if(ARG_PUBLIC_HEADERS)
    list(JOIN ARG_PUBLIC_HEADERS " " public)
    list(APPEND lines "public ${public}")
  endif()
  if(ARG_FILES_ACYCLIC)
    list(APPEND lines "files-acyclic")
  endif()
  set_property(GLOBAL APPEND PROPERTY KITE_LAYER_LINES ${lines})
  set_property(GLOBAL APPEND PROPERTY KITE_LAYER_DIRS ${ARG_DIRS})
  if(ARG_NO_LIBRARY)
    return()
  endif()

  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_USES} ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  add_dependencies(${name} kite_layer_check)
  set_property(GLOBAL APPEND PROPERTY KITE_LAYER_TARGETS ${name})
endfunction()

# The check itself: built first, run whenever a source file changes, before any layer
# compiles. Call once before the first kite_layer.
function(kite_layer_check_target)
  add_executable(layer_check ${CMAKE_SOURCE_DIR}/cmake/layer_check.cpp)
  set_target_properties(layer_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/cmake)
  add_custom_target(kite_layer_check ALL DEPENDS ${CMAKE_BINARY_DIR}/cmake/layers.checked)
endfunction()

# Writes the declared layers for layer_check and runs it. Call once after every layer.
function(kite_layers_done)
  get_property(lines GLOBAL PROPERTY KITE_LAYER_LINES)
  list(JOIN lines "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/cmake/layers.txt CONTENT "${text}\n")
  get_property(dirs GLOBAL PROPERTY KITE_LAYER_DIRS)
  set(checked_sources)
  foreach(dir ${dirs})
    file(GLOB dir_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND checked_sources ${dir_files})
  endforeach()
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/cmake/layers.checked
    COMMAND layer_check ${CMAKE_BINARY_DIR}/cmake/layers.txt ${CMAKE_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/cmake/layers.checked
    DEPENDS layer_check ${CMAKE_BINARY_DIR}/cmake/layers.txt ${checked_sources}
    COMMENT "Checking includes against the layers"
    VERBATIM)
endfunction()
