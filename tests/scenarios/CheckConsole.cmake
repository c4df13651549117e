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

check(0 "Usage: veldock [OPTIONS] SUBCOMMAND" --help)
check(0 "--json OUT.json" run --help)
check(0 "--seed S [1]" gen --help)
check(0 "--containers RULE [nested]" import --help)
check(0 "larger than 256 MiB are refused" run --help)
check(0 "veldock 0." --version)
check(2 "A subcommand is required")
check(2 "unknown command 'walk'" walk)
check(2 "The following argument was not expected: --fast" run --fast)
check(2 "--svg: 1 required OUT.svg missing" run --svg)
check(2 "cannot read missing.dock: No such file or directory" run missing.dock)
check(2 "--symbols is required" gen --seed 3)
check(0 "symbol " gen --symbols=5 --seed=4)

file(WRITE "${WORK}/keep.dock" "view main\n")
# Inputs and outputs the console refuses: a folder, an empty output name, an output that
# would overwrite an input, a file beyond the size limit.
check(2 "cannot read ${WORK}: it is a directory" run "${WORK}")
# An empty argument does not survive a CMake list, so this one is spelled out.
execute_process(COMMAND "${VELDOCK}" run --svg "" keep.dock WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 2 OR NOT err MATCHES "--svg needs a file name, got an empty one")
  string(APPEND problems "run --svg '': exit ${code}\n${err}\n")
endif()
check(2 "--json keep.dock names an input file" run --json keep.dock keep.dock)
check(2 "--svg ./keep.dock names an input file" run --svg ./keep.dock keep.dock)
file(READ "${WORK}/keep.dock" kept)
if(NOT kept STREQUAL "view main\n")
  string(APPEND problems "an output overwrote its input\n")
endif()
if(EXISTS /dev/zero)
  check(2 "cannot read /dev/zero: larger than the limit of 256 MiB" run /dev/zero)
endif()

# Standard input, a byte-order mark, warnings and --strict.
file(WRITE "${WORK}/bom.dock" "\xEF\xBB\xBFview main\nsymbol a type=VELUseCase box=0,1,0,1\n")
execute_process(COMMAND "${VELDOCK}" run --tree - INPUT_FILE "${WORK}/bom.dock"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "== stdin\nview main")
  string(APPEND problems "run - with a byte-order mark: exit ${code}\n${out}${err}\n")
endif()
file(WRITE "${WORK}/odd.dock" "view main\nsymbol a type=VELWidget box=0,1,0,1\n"
     "symbol b type=VELUseCase box=5,1,0,1\n")
check(0 "odd.dock:2: warning: unknown late type 'VELWidget'" run odd.dock)
check(0 "odd.dock:3: warning: the box of 'b' has a minimum above its maximum" run odd.dock)
check(2 "warnings are errors with --strict" run --strict odd.dock)

# Labels: any bytes, written as valid JSON (a byte that is not UTF-8 is escaped).
file(WRITE "${WORK}/label.dock" "view main\n"
     "symbol a type=VELUseCaseSystem box=0,10,0,10 label=\"caf\xC3\xA9 \\\"x\\\" \xE9\"\n"
     "symbol b type=VELUseCase box=1,2,1,2 label=\"in a\" file-parent=a\ndock main\n")
check(0 "b (VELUseCase) box=1,2,1,2 label=\"in a\" file-parent=a" run --tree --json label.json
      label.dock)
file(READ "${WORK}/label.json" json)
string(JSON label ERROR_VARIABLE json_error GET "${json}" files 0 views 0 symbols 0 label)
string(JSON parent GET "${json}" files 0 views 0 symbols 1 fileParent)
if(json_error OR NOT label STREQUAL "caf\xC3\xA9 \"x\" \xC3\xA9" OR NOT parent STREQUAL "a")
  string(APPEND problems "label.json: '${label}' '${parent}' ${json_error}\n")
endif()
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
