# Checks the console's command line: help and version, usage errors, the bundled tour, and
# the outputs of `run` (--tree, --events, --svg, --json).
# Called as: cmake -DVELDOCK=<console> -DVERSION=<project version> -DEXAMPLES=<examples folder>
#   -DWORK=<scratch> -P ...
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
check(0 "--seed S=1" gen --help)
check(0 "--containers RULE=nested" import --help)
check(0 "larger than 256 MiB are refused" run --help)
check(0 "veldock ${VERSION}\n" --version)

# Every command's help shows its options as they are typed: no default of a flag ({false}) and
# no validator's name (N:NONNEGATIVE).
foreach(command "" run gen import dock explain serve)
  execute_process(COMMAND "${VELDOCK}" ${command} --help OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if("${out}${err}" MATCHES "\\{(true|false)\\}|[A-Z]+:[A-Z]")
    string(APPEND problems "veldock ${command} --help shows '${CMAKE_MATCH_0}':\n${out}${err}\n")
  endif()
endforeach()
check(2 "A subcommand is required")
check(2 "unknown command 'walk'" walk)
check(2 "The following argument was not expected: --fast" run --fast)
check(2 "--svg: 1 required OUT.svg missing" run --svg)
check(2 "cannot read missing.dock: No such file or directory" run missing.dock)
check(2 "no symbol named 'nosuch' in ${EXAMPLES}/traffic-light.dock; its symbols: start, operating,"
      explain "${EXAMPLES}/traffic-light.dock" nosuch)
check(2 "--symbols is required" gen --seed 3)
check(0 "symbol " gen --symbols=5 --seed=4)

file(WRITE "${WORK}/keep.dock" "view main\n")
# Inputs and outputs the console refuses: a folder, an empty output name, an output that
# would overwrite an input, a device, a FIFO that nothing writes to, a file beyond the size
# limit.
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
  check(2 "cannot read /dev/zero: it is a device" run /dev/zero)
endif()
execute_process(COMMAND mkfifo "${WORK}/pipe.dock" RESULT_VARIABLE made)
if(made EQUAL 0)
  check(2 "cannot read ${WORK}/pipe.dock: it is a FIFO with no writer" run "${WORK}/pipe.dock")
endif()
# A sparse file beyond the size limit.
execute_process(COMMAND truncate -s 257M "${WORK}/large.dock" RESULT_VARIABLE made)
if(made EQUAL 0)
  check(2 "cannot read large.dock: larger than the limit of 256 MiB" run large.dock)
  file(REMOVE "${WORK}/large.dock")
endif()

# Standard input, a byte-order mark, warnings and --strict.
execute_process(COMMAND "${VELDOCK}" run --tree - INPUT_FILE "${INPUTS}/byte-order-mark.dock"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "== stdin\nview main")
  string(APPEND problems "run - with a byte-order mark: exit ${code}\n${out}${err}\n")
endif()
file(WRITE "${WORK}/odd.dock" "view main\nsymbol a type=VELWidget box=0,1,0,1\n"
     "symbol b type=VELUseCase box=5,1,0,1\n")
check(0 "odd.dock:2: warning: unknown late type 'VELWidget'" run odd.dock)
check(0 "odd.dock:3: warning: the box of 'b' has a minimum above its maximum" run odd.dock)
check(2 "warnings are errors with --strict" run --strict odd.dock)
# Every late type that the module docks runs under --strict: a run's scenario replays there.
file(WRITE "${WORK}/region.dock" "view main\nsymbol r type=VELSMBlankRegion box=0,10,0,10\n"
     "symbol a type=VELUseCase box=1,2,1,2\ndock main\nexpect father a r\n")
check(0 "1 expectation(s) checked, 0 failed" run --strict region.dock)

# Labels and file parents reach the JSON; a byte that is not UTF-8 is escaped as Latin-1.
check(0 "    b (VELUseCase) box=1,2,1,2 file-parent=a"
      run --tree --json label.json "${INPUTS}/labels.dock")
file(READ "${WORK}/label.json" json)
string(JSON label ERROR_VARIABLE json_error GET "${json}" files 0 views 0 symbols 0 label)
string(JSON parent GET "${json}" files 0 views 0 symbols 1 fileParent)
string(JSON no_label TYPE "${json}" files 0 views 0 symbols 1 label)
if(json_error OR NOT label MATCHES "^caf.+ \"x\" [\\] .+ # not a comment$"
   OR NOT parent STREQUAL "a" OR NOT no_label STREQUAL "NULL")
  string(APPEND problems "label.json: '${label}' '${parent}' '${no_label}' ${json_error}\n")
endif()
if(NOT json MATCHES "\\\\u00e9")
  string(APPEND problems "label.json does not escape the byte 0xE9: ${json}\n")
endif()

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

# The SVG at scale: --no-routes, --max-depth, --focus, and a view above 20000 symbols drawn as
# its containers with counts unless --all-symbols.
check(2 "--svg needs a file name, got an empty one" run --svg= "${EXAMPLES}/tour.dock")
function(count_in file pattern result)
  file(READ "${file}" text)
  string(REGEX MATCHALL "${pattern}" found "${text}")
  list(LENGTH found n)
  set(${result} ${n} PARENT_SCOPE)
endfunction()
file(WRITE "${WORK}/two-views.dock" "view one\nsymbol a type=VELUseCaseSystem box=0,10,0,10\n"
     "symbol b type=VELUseCase box=1,2,1,2\nroute r from - to - points=0,0;5,5\n"
     "view two\nsymbol c type=VELUseCase box=0,1,0,1\ndock one\ndock two\n")
check(0 "0 failed" run --svg all.svg two-views.dock)
check(0 "0 failed" run --svg shallow.svg --no-routes --max-depth 1 two-views.dock)
check(0 "0 failed" run --svg focus.svg --focus=b two-views.dock)
count_in("${WORK}/all.svg" "<rect x=[^>]*><title>" all_rects)
count_in("${WORK}/all.svg" "<polyline" all_routes)
count_in("${WORK}/shallow.svg" "<rect x=[^>]*><title>" shallow_rects)
count_in("${WORK}/shallow.svg" "<polyline" shallow_routes)
count_in("${WORK}/shallow.svg" ">depth [0-9]+<" shallow_depths)
count_in("${WORK}/focus.svg" "class=\"title\"" focus_panels)
if(NOT all_rects EQUAL 3 OR NOT all_routes EQUAL 1 OR NOT shallow_rects EQUAL 2
   OR NOT shallow_routes EQUAL 0 OR NOT shallow_depths EQUAL 1 OR NOT focus_panels EQUAL 1)
  string(APPEND problems "SVG options: ${all_rects}/${shallow_rects} boxes, ${all_routes}/"
                         "${shallow_routes} routes, ${shallow_depths} depths in the legend, "
                         "${focus_panels} panels with --focus\n")
endif()
check(0 "" gen --symbols 20001 --routes 0 --output large.dock)
check(0 "0 failed" run --svg large.svg large.dock)
file(READ "${WORK}/large.svg" svg)
count_in("${WORK}/large.svg" "<rect x=[^>]*><title>" large_rects)
if(NOT svg MATCHES "20001 symbols, drawn as containers" OR NOT large_rects LESS 1000)
  string(APPEND problems "large.svg is not summarised: ${large_rects} boxes\n")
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
