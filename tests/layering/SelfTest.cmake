# Runs CheckLayers.cmake on the fixture tree, which breaks each layer rule once beside includes
# that every rule allows, and fails unless the check fails and reports exactly the includes of
# expected.txt (run by ctest as `layering_self_test`).
# Usage: cmake -P SelfTest.cmake
cmake_minimum_required(VERSION 3.25)
set(here ${CMAKE_CURRENT_LIST_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${here}/fixture -P ${here}/CheckLayers.cmake
  RESULT_VARIABLE status ERROR_VARIABLE output OUTPUT_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree that breaks every rule:\n${output}")
endif()

string(REGEX MATCHALL "\n +[^ \n][^\n]*: (#include|in a folder)[^\n]*" reported "${output}")
list(TRANSFORM reported REPLACE "^\n +" "")
list(SORT reported)
file(STRINGS ${here}/expected.txt expected)
list(SORT expected)
if(NOT reported STREQUAL expected)
  list(JOIN reported "\n  " got)
  list(JOIN expected "\n  " wanted)
  message(FATAL_ERROR "the layer check reported\n  ${got}\ninstead of\n  ${wanted}")
endif()
list(LENGTH expected count)
message(STATUS "layering self-test: the ${count} forbidden includes of the fixture are reported")
