# Fails when the code shown in docs/host-integration.md is not, line for line, in the example.
file(READ ${DOC} doc)
file(READ ${EXAMPLE} example)
string(REGEX MATCH "<!-- host_cycle begin -->\n```cpp\n(.*)```\n<!-- host_cycle end -->" found
       "${doc}")
if(NOT found)
  message(FATAL_ERROR "no host_cycle code block in ${DOC}")
endif()
string(FIND "${example}" "${CMAKE_MATCH_1}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the host_cycle code in ${DOC} differs from ${EXAMPLE}")
endif()
