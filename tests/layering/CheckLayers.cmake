# Fails when an include crosses a layer the wrong way (run by ctest as `layering`):
#   platform/runtime/ includes only platform/runtime/;
#   platform/ includes only platform/;
#   the module (docking/, extensions/, undo/, services/) includes only platform/ and the module;
#   a folder's internal/ headers are included only from inside that folder.
# Usage: cmake -DSOURCE_DIR=<repo> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
set(module_dirs docking extensions undo services)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp
  ${SOURCE_DIR}/docking/*.h ${SOURCE_DIR}/docking/*.cpp
  ${SOURCE_DIR}/extensions/*.h ${SOURCE_DIR}/extensions/*.cpp
  ${SOURCE_DIR}/undo/*.h ${SOURCE_DIR}/undo/*.cpp
  ${SOURCE_DIR}/services/*.h ${SOURCE_DIR}/services/*.cpp
  ${SOURCE_DIR}/support/*.h ${SOURCE_DIR}/support/*.cpp
  ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp
  ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
  ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp
  ${SOURCE_DIR}/examples/*.h ${SOURCE_DIR}/examples/*.cpp)

set(violations "")
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  string(REGEX MATCH "^[^/]+" top ${source})
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    string(REGEX MATCH "^[^/]+" included_top "${included}")
    set(allowed TRUE)
    if(source MATCHES "^platform/runtime/" AND NOT included MATCHES "^platform/runtime/")
      set(allowed FALSE)
    elseif(top STREQUAL "platform" AND NOT included_top STREQUAL "platform")
      set(allowed FALSE)
    elseif(top IN_LIST module_dirs AND NOT included_top STREQUAL "platform"
           AND NOT included_top IN_LIST module_dirs)
      set(allowed FALSE)
    endif()
    # The owner of an internal/ header is the folder above it, named from the repository root
    # or from a tool's own include root.
    if(included MATCHES "^(.*)/internal/")
      string(FIND "/${source}" "/${CMAKE_MATCH_1}/" owner_at)
      if(owner_at EQUAL -1)
        set(allowed FALSE)
      endif()
    endif()
    if(NOT allowed)
      string(APPEND violations "  ${source}: #include \"${included}\"\n")
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
if(violations)
  message(FATAL_ERROR "includes that cross a layer the wrong way:\n${violations}")
endif()
message(STATUS "layering: ${count} files, every include within its layer")
