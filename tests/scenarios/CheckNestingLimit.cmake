# Runs the console on a chain of states nested two levels deeper than the docking limit:
# `dock` must report the symbols it left undocked and `insert` the refusal, both naming the
# limit, with exit 1. The scenario is written here rather than kept as a thousand-line file.
# Called as: cmake -DVELDOCK=<console> -DWORK=<dir> -DLEVELS=<limit + 2> -P CheckNestingLimit.cmake
file(MAKE_DIRECTORY "${WORK}")
set(scenario "${WORK}/deep-chain.dock")
math(EXPR last "${LEVELS} - 1")
math(EXPR outer "4 * ${LEVELS}")
set(text "view main\n")
foreach(level RANGE ${last})
  math(EXPR high "${outer} - ${level}")
  string(APPEND text "symbol s${level} type=VELSMState box=${level},${high},${level},${high}\n")
endforeach()
string(APPEND text "dock main\ninsert s${last} into main\nexpect result 0x800703E9\n")
file(WRITE "${scenario}" "${text}")

math(EXPR dock_line "${LEVELS} + 2")
math(EXPR insert_line "${LEVELS} + 3")
execute_process(
  COMMAND "${VELDOCK}" run deep-chain.dock
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE exit_code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
set(output "${out}${err}")
set(limit "symbols nest deeper than the docking limit of")
foreach(wanted
    "deep-chain.dock:${dock_line}: error: 2 symbol(s) left undocked: ${limit}"
    "deep-chain.dock:${insert_line}: error: docking refused: ${limit}")
  string(FIND "${output}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing output: ${wanted}\n--- console output ---\n${output}")
  endif()
endforeach()
if(NOT exit_code EQUAL 1)
  message(FATAL_ERROR "exit code ${exit_code}, expected 1\n--- console output ---\n${output}")
endif()
