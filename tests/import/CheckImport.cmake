# Imports each hand-written diagram file and compares the scenario with FILE.expected.dock;
# runs it; writes the docking back with `dock` and checks that the written file, imported and
# docked again, has every symbol docked in its file parent.
# Called as: cmake -DVELDOCK=<console> -DINPUTS=<this folder> -DWORK=<scratch> -P ...
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(problems "")
file(GLOB diagrams "${INPUTS}/*.drawio" "${INPUTS}/*.graphml")
foreach(diagram IN LISTS diagrams)
  get_filename_component(name "${diagram}" NAME)
  execute_process(COMMAND "${VELDOCK}" import "${name}" -o "${WORK}/${name}.dock"
                  WORKING_DIRECTORY "${INPUTS}" RESULT_VARIABLE code ERROR_VARIABLE err)
  file(READ "${WORK}/${name}.dock" got)
  file(READ "${diagram}.expected.dock" wanted)
  if(NOT code EQUAL 0 OR NOT got STREQUAL wanted)
    string(APPEND problems "import ${name}: exit ${code} ${err}, scenario differs from "
                           "${name}.expected.dock:\n${got}\n")
  endif()
  get_filename_component(extension "${diagram}" LAST_EXT)
  set(docked "${WORK}/docked-${name}")
  execute_process(COMMAND "${VELDOCK}" dock "${diagram}" -o "${docked}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    string(APPEND problems "dock ${name}: exit ${code}\n${out}${err}\n")
    continue()
  endif()
  execute_process(COMMAND "${VELDOCK}" run --report "${docked}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT out MATCHES "  0 of [0-9]+ symbol\\(s\\) docked elsewhere")
    string(APPEND problems "run --report on the docked ${name}: exit ${code}\n${out}${err}\n")
  endif()
endforeach()

# The reasons of --report, on the files whose docking differs from their structure.
execute_process(COMMAND "${VELDOCK}" run --report states.drawio groups.graphml
                WORKING_DIRECTORY "${INPUTS}" OUTPUT_VARIABLE out)
foreach(wanted
    "t \"touching\": file parent m, docked in States: touches the left border of m"
    "n0__n1 \"on the border\": file parent n0, docked in G: touches the left border of n0"
    "not inside it: docking takes strict containment")
  string(FIND "${out}" "${wanted}" at)
  if(at EQUAL -1)
    string(APPEND problems "run --report lacks: ${wanted}\n${out}\n")
  endif()
endforeach()

# The write-back changes only what docking changes: docked, groups.drawio differs from the file
# in the one attribute that moves the group "over" into "zone", byte for byte.
execute_process(COMMAND "${VELDOCK}" dock groups.drawio -o "${WORK}/exact.drawio"
                WORKING_DIRECTORY "${INPUTS}")
file(READ "${INPUTS}/groups.drawio" original)
file(READ "${WORK}/exact.drawio" docked)
string(REPLACE "connectable=\"0\" parent=\"1\">" "connectable=\"0\" parent=\"zone\">" wanted
       "${original}")
if(NOT docked STREQUAL wanted)
  string(APPEND problems "dock groups.drawio changes more than the group's parent:\n${docked}\n")
endif()

# The cause on the file's side, in explain and in the JSON.
execute_process(COMMAND "${VELDOCK}" explain groups.drawio c WORKING_DIRECTORY "${INPUTS}"
                OUTPUT_VARIABLE out)
execute_process(COMMAND "${VELDOCK}" run --json "${WORK}/groups.json" groups.drawio
                WORKING_DIRECTORY "${INPUTS}" OUTPUT_QUIET)
file(READ "${WORK}/groups.json" json)
set(cause "drawn over zone, which the file does not nest it in (in group over)")
string(FIND "${out}" "file parent Groups, not its father: ${cause}\n" in_explain)
string(FIND "${json}" "\"fileParent\":\"Groups\",\"cause\":\"${cause}\"" in_json)
if(in_explain EQUAL -1 OR in_json EQUAL -1
   OR NOT json MATCHES "\"name\":\"zone\"[^}]*\"cause\":null")
  string(APPEND problems "explain and --json lack the cause:\n${out}\n${json}\n")
endif()

# A file that is no diagram is a clear error.
file(WRITE "${WORK}/broken.drawio" "<mxfile><diagram name=\"p\">not base64!</diagram></mxfile>")
file(WRITE "${WORK}/broken.graphml" "<graphml><graph><node id=\"a\"></graph>")
# A declaration that is broken is an error too (a fuzzer found the reader and the write-back
# disagreeing on it).
file(WRITE "${WORK}/declaration.graphml"
     "<?xml version=\"1.0\" standalone<\"no\"?>\n<graphml><graph id=\"G\"/></graphml>")
foreach(broken broken.drawio broken.graphml declaration.graphml)
  execute_process(COMMAND "${VELDOCK}" run ${broken} WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL 2 OR NOT err MATCHES "cannot import ${broken}: ")
    string(APPEND problems "run ${broken}: exit ${code}: ${err}\n")
  endif()
endforeach()

# check: a folder walked for diagram files (a .xml without a diagram and a hidden folder left
# out), the worst exit code of its files, the line of each cell in github annotations.
set(lint "${WORK}/lint")
file(MAKE_DIRECTORY "${lint}/.hidden" "${lint}/sub")
file(COPY "${INPUTS}/groups.drawio" "${INPUTS}/initial-dots.drawio" DESTINATION "${lint}/sub")
file(WRITE "${lint}/.hidden/broken.drawio" "not a diagram")
file(WRITE "${lint}/notes.xml" "<notes/>")
execute_process(COMMAND "${VELDOCK}" check --format github .
                WORKING_DIRECTORY "${lint}" RESULT_VARIABLE code OUTPUT_VARIABLE out)
set(wanted "::warning file=./sub/groups.drawio,line=22::c \"c\": file parent Groups, docked in zone: drawn over zone, which the file does not nest it in (in group over)\n::warning file=./sub/groups.drawio,line=25::d \"d\": file parent Groups, docked in zone: drawn over zone, which the file does not nest it in (in group over)\n")
if(NOT code EQUAL 1 OR NOT out STREQUAL wanted)
  string(APPEND problems "check --format github: exit ${code}:\n${out}\n")
endif()
execute_process(COMMAND "${VELDOCK}" check sub/initial-dots.drawio
                WORKING_DIRECTORY "${lint}" RESULT_VARIABLE code OUTPUT_VARIABLE out)
execute_process(COMMAND "${VELDOCK}" check sub .hidden/broken.drawio
                WORKING_DIRECTORY "${lint}" RESULT_VARIABLE broken ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out STREQUAL "" OR NOT broken EQUAL 2
   OR NOT err MATCHES "cannot import .hidden/broken.drawio")
  string(APPEND problems "check: exit ${code} on a clean file (${out}), ${broken} with a broken "
                         "one: ${err}\n")
endif()

# -j: a file whose list is longer than a pipe holds (1500 shapes drawn over a container the
# file does not nest them in) is checked in a child process like any other.
set(cells "<mxCell id=\"0\"/><mxCell id=\"1\" parent=\"0\"/><mxCell id=\"box\" style=\"container=1;\" vertex=\"1\" parent=\"1\"><mxGeometry width=\"100000\" height=\"100\" as=\"geometry\"/></mxCell>")
foreach(i RANGE 1 1500)
  math(EXPR x "${i} * 60")
  string(APPEND cells "<mxCell id=\"shape-${i}\" vertex=\"1\" parent=\"1\"><mxGeometry x=\"${x}\" y=\"10\" width=\"50\" height=\"50\" as=\"geometry\"/></mxCell>")
endforeach()
file(WRITE "${lint}/many.drawio" "<mxfile><diagram name=\"p\"><mxGraphModel><root>${cells}</root></mxGraphModel></diagram></mxfile>")
execute_process(COMMAND "${VELDOCK}" check -j 2 many.drawio sub/initial-dots.drawio
                WORKING_DIRECTORY "${lint}" RESULT_VARIABLE code OUTPUT_VARIABLE out TIMEOUT 120)
string(REGEX MATCHALL "many.drawio:1: shape-[0-9]+" listed "${out}")
list(LENGTH listed count)
if(NOT code EQUAL 1 OR NOT count EQUAL 1500)
  string(APPEND problems "check -j 2 on a long list: exit ${code}, ${count} of 1500 listed\n")
endif()

# check --fix writes each file back in its own format: a .drawio.svg keeps its picture and gets
# the docked diagram in its content; checked again, both are clean.
file(READ "${INPUTS}/groups.drawio" model)
string(REPLACE "&" "&amp;" content "${model}")
string(REPLACE "\"" "&quot;" content "${content}")
string(REPLACE "<" "&lt;" content "${content}")
string(REPLACE ">" "&gt;" content "${content}")
file(WRITE "${lint}/picture.drawio.svg"
     "<svg xmlns=\"http://www.w3.org/2000/svg\" content=\"${content}\"><rect width=\"400\" height=\"300\"/></svg>")
execute_process(COMMAND "${VELDOCK}" check --fix picture.drawio.svg sub/groups.drawio
                WORKING_DIRECTORY "${lint}" RESULT_VARIABLE fixed OUTPUT_VARIABLE out)
execute_process(COMMAND "${VELDOCK}" check picture.drawio.svg sub/groups.drawio
                WORKING_DIRECTORY "${lint}" RESULT_VARIABLE again OUTPUT_VARIABLE out2)
file(READ "${lint}/picture.drawio.svg" picture)
if(NOT fixed EQUAL 1 OR NOT again EQUAL 0 OR NOT picture MATCHES "^<svg .*<rect width=\"400\""
   OR NOT out MATCHES "picture.drawio.svg: docking written back")
  string(APPEND problems "check --fix: exit ${fixed} then ${again}:\n${out}${out2}\n${picture}\n")
endif()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
