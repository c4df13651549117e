# Checks the console's command line: help and version, usage errors, the bundled tour, and
# the outputs of `run` (--tree, --events, --svg, --json).
# Called as: cmake -DVELDOCK=<console> -DEXAMPLES=<examples folder> -DWORK=<scratch> -P ...
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(problems "")

# check(<expected exit> <text the output must contain> <arguments>...)
function(check expected_exit wanted)
  execute_process(COMMAND "${VELDOCK}" ${ARGN} WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${out}${err}" "${wanted}" at)
  if(NOT code STREQUAL expected_exit OR at EQUAL -1)
    set(problems "${problems}veldock ${ARGN}: exit ${code} (expected ${expected_exit}), "
                 "wanted '${wanted}' in:\n${out}${err}\n" PARENT_SCOPE)
  endif()
endfunction()

check(0 "usage: veldock run" --help)
check(0 "veldock 0." --version)
check(2 "no command given")
check(2 "unknown command 'walk'" walk)
check(2 "unknown option '--fast' for run" run --fast)
check(2 "--svg needs a file name" run --svg)
check(2 "cannot read missing.dock" run missing.dock)
check(2 "--symbols is required" gen --seed 3)
check(2 "--symbols needs a whole number" gen --symbols many)
check(2 "--seed needs a whole number from 0 to 9223372036854775807" gen --symbols 5 --seed -1)
check(0 "--seed 9223372036854775807" gen --symbols 5 --seed 9223372036854775807)

# With no file, the tour runs and draws tour.svg in the working folder.
check(0 "wrote tour.svg" run)
if(NOT EXISTS "${WORK}/tour.svg")
  string(APPEND problems "the tour wrote no tour.svg\n")
endif()

check(0 "    placed (VELSMState) box=350,410,55,95"
      run --tree --svg out.svg --json out.json "${EXAMPLES}/tour.dock")
check(0 "view main (ZULMemDIFView) box=-1073741824,1073741824,-1073741824,1073741824"
      run --tree "${EXAMPLES}/tour.dock")
check(0 "move(shipped,40,-5)" run --events "${EXAMPLES}/tour.dock")
file(READ "${WORK}/out.svg" svg)
if(NOT svg MATCHES "^<svg " OR NOT svg MATCHES "<title>cpu \\(VELSchSymbolInstance\\)</title>")
  string(APPEND problems "out.svg does not draw the tour\n")
endif()
file(READ "${WORK}/out.json" json)
string(JSON file_name ERROR_VARIABLE json_error GET "${json}" files 0 file)
string(JSON view_name GET "${json}" files 0 views 0 name)
string(JSON first_event GET "${json}" files 0 events 0)
if(json_error OR NOT file_name MATCHES "tour.dock$" OR NOT view_name STREQUAL "main"
   OR NOT first_event STREQUAL "reset-coloring(none)")
  string(APPEND problems "out.json is not the tour's: ${json_error}\n")
endif()

# A diagram spanning the whole range of doubles still gives finite drawing coordinates.
file(WRITE "${WORK}/vast.dock" "view main\n"
     "symbol all type=VELUseCaseSystem box=-1e308,1e308,-1e308,1e308\n"
     "symbol odd type=VELUseCase box=nan,1,inf,-inf\n"
     "route r from - to - points=1e308,1e308;-1e308,-1e308\n"
     "dock main\n")
check(0 "0 failed" run --svg vast.svg vast.dock)
file(READ "${WORK}/vast.svg" svg)
if(svg MATCHES "nan|inf")
  string(APPEND problems "vast.svg holds a coordinate that is not finite\n")
endif()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
