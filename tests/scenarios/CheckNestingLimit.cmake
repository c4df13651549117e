# Runs the console on a chain of states nested two levels deeper than the docking limit:
# `dock` must report the symbols it left undocked and `insert` the refusal, both naming the
# limit, with exit 1. Then on a chain that ends at the limit, with small states one level
# deeper beside the symbol docked last: only a symbol that would lie deeper than the limit is
# refused, and both walks answer alike. The scenarios are written here rather than kept as
# thousand-line files.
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

# The chain s1..s<limit - 1>; t1..t4 lie in the last link, at the limit, and x beside them.
math(EXPR limit "${LEVELS} - 2")
math(EXPR deepest "${limit} - 1")
math(EXPR outer "4 * ${limit}")
set(text "view main\n")
foreach(level RANGE 1 ${deepest})
  math(EXPR high "${outer} - ${level}")
  string(APPEND text "symbol s${level} type=VELSMState box=${level},${high},${level},${high}\n")
endforeach()
foreach(t RANGE 1 4)
  math(EXPR low "${limit} + 2 * ${t}")
  math(EXPR high "${low} + 1")
  string(APPEND text "symbol t${t} type=VELSMState box=${low},${high},${low},${high}\n")
endforeach()
math(EXPR low "2 * ${limit}")
math(EXPR high "${low} + 1")
string(APPEND text "symbol x type=VELUseCase box=${low},${high},${low},${high}\n"
  "dock main\nexpect father t4 s${deepest}\nexpect father x s${deepest}\n"
  "insert x into main\nexpect result 0\nexpect father x s${deepest}\n")
file(WRITE "${WORK}/beside-the-limit.dock" "${text}")
foreach(walk strict indexed)
  execute_process(
    COMMAND "${VELDOCK}" run --walk ${walk} --tree --events beside-the-limit.dock
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE ${walk}_exit
    OUTPUT_VARIABLE ${walk}_out
    ERROR_VARIABLE ${walk}_err)
  if(NOT ${walk}_exit EQUAL 0)
    message(FATAL_ERROR "the ${walk} walk failed beside the limit:\n${${walk}_out}${${walk}_err}")
  endif()
endforeach()
if(NOT "${strict_out}${strict_err}" STREQUAL "${indexed_out}${indexed_err}")
  message(FATAL_ERROR "the strict and the indexed walk differ beside the limit:\n"
                      "--- strict ---\n${strict_out}${strict_err}\n"
                      "--- indexed ---\n${indexed_out}${indexed_err}")
endif()
