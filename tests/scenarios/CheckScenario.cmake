# Runs one scenario with veldock and checks the exit code and the lines it must print.
# Called as: cmake -DVELDOCK=<console> -DSCENARIO=<file.dock> -P CheckScenario.cmake
#
# A scenario states what it expects of the console in comment lines:
#   #! exit N                  the exit code (0 when not given)
#   #! error LINE:COL: TEXT    the syntax error `<file>:LINE:COL: error: TEXT`
#   #! error LINE: TEXT        the statement that could not run: `<file>:LINE: error: TEXT`
#   #! failed LINE: TEXT       the failure `<file>:LINE: expectation failed: TEXT`
#   #! says TEXT               a piece of output that contains TEXT
#   #! never TEXT              no output contains TEXT
# The console runs in the scenario's folder on its bare file name, so messages are stable.
get_filename_component(folder "${SCENARIO}" DIRECTORY)
get_filename_component(name "${SCENARIO}" NAME)

execute_process(
  COMMAND "${VELDOCK}" run "${name}"
  WORKING_DIRECTORY "${folder}"
  RESULT_VARIABLE exit_code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
set(output "${out}${err}")

# Lines are split by hand: `;`, `[` and `]` would confuse CMake's lists.
file(READ "${SCENARIO}" text)
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "[" "<open>" text "${text}")
string(REPLACE "]" "<close>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(expected_exit 0)
set(problems "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^#! ")
    continue()
  endif()
  string(REPLACE "<semicolon>" ";" line "${line}")
  string(REPLACE "<open>" "[" line "${line}")
  string(REPLACE "<close>" "]" line "${line}")
  if(line MATCHES "^#! exit ([0-9]+)$")
    set(expected_exit ${CMAKE_MATCH_1})
    continue()
  elseif(line MATCHES "^#! error ([0-9]+(:[0-9]+)?): (.*)$")
    set(wanted "${name}:${CMAKE_MATCH_1}: error: ${CMAKE_MATCH_3}")
  elseif(line MATCHES "^#! failed ([0-9]+): (.*)$")
    set(wanted "${name}:${CMAKE_MATCH_1}: expectation failed: ${CMAKE_MATCH_2}")
  elseif(line MATCHES "^#! says (.*)$")
    set(wanted "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^#! never (.*)$")
    string(FIND "${output}" "${CMAKE_MATCH_1}" at)
    if(NOT at EQUAL -1)
      string(APPEND problems "unwanted output: ${CMAKE_MATCH_1}\n")
    endif()
    continue()
  else()
    string(APPEND problems "unknown directive: ${line}\n")
    continue()
  endif()
  string(FIND "${output}" "${wanted}" at)
  if(at EQUAL -1)
    string(APPEND problems "missing output: ${wanted}\n")
  endif()
endforeach()
if(NOT exit_code STREQUAL expected_exit)
  string(APPEND problems "exit code ${exit_code}, expected ${expected_exit}\n")
endif()
if(problems)
  message(FATAL_ERROR "${name}:\n${problems}--- console output ---\n${output}")
endif()

# Both walks give the same answers: the trees, every notification with its arguments, the
# results and the final geometry, as the console prints and writes them.
if(DEFINED WORK)
  file(MAKE_DIRECTORY "${WORK}")
  foreach(walk strict indexed)
    execute_process(
      COMMAND "${VELDOCK}" run --walk ${walk} --tree --events --json "${WORK}/${walk}.json"
              "${name}"
      WORKING_DIRECTORY "${folder}"
      RESULT_VARIABLE ${walk}_exit
      OUTPUT_VARIABLE ${walk}_out
      ERROR_VARIABLE ${walk}_err)
    if(EXISTS "${WORK}/${walk}.json")
      file(READ "${WORK}/${walk}.json" ${walk}_json)
    else()
      set(${walk}_json "")
    endif()
  endforeach()
  foreach(part exit out err json)
    if(NOT "${strict_${part}}" STREQUAL "${indexed_${part}}")
      message(FATAL_ERROR "${name}: the strict and the indexed walk differ (${part}):\n"
                          "--- strict ---\n${strict_${part}}\n--- indexed ---\n${indexed_${part}}")
    endif()
  endforeach()
endif()
