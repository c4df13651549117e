# Runs every diagram of the real-world corpus (../shared/realworld/corpus beside the
# repository): each imports and runs with exit 0, its shapes (symbols, parts and groups) and
# edges are the file's, every symbol is run, and the docking written back, imported and docked again gives every symbol its file
# parent as father. Prints a table of how far docking agrees with each file's structure.
# Called as: cmake -DVELDOCK=<console> -DCORPUS=<folder> -DWORK=<scratch> -P ...
if(NOT IS_DIRECTORY "${CORPUS}")
  message("corpus skipped: ${CORPUS} is absent")
  return()
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(problems "")
file(GLOB diagrams "${CORPUS}/*.drawio" "${CORPUS}/*.drawio.svg" "${CORPUS}/*.xml"
     "${CORPUS}/*.graphml")
set(table "file | shapes | edges | docked in file parent | agreement | reasons otherwise\n")
set(all_symbols 0)
set(all_agree 0)
foreach(diagram IN LISTS diagrams)
  get_filename_component(name "${diagram}" NAME)
  execute_process(COMMAND "${VELDOCK}" run --report --json "${WORK}/${name}.json" "${diagram}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE report ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    string(APPEND problems "run ${name}: exit ${code}\n${err}\n")
    continue()
  endif()
  execute_process(COMMAND "${VELDOCK}" import "${diagram}" OUTPUT_VARIABLE scenario)
  string(REGEX MATCHALL "# [0-9]+ symbol\\(s\\), [0-9]+ part\\(s\\) and group\\(s\\), [0-9]+ edge"
         pages "${scenario}")
  set(shapes 0)
  set(imported_symbols 0)
  set(edges 0)
  foreach(page IN LISTS pages)
    string(REGEX MATCH "# ([0-9]+) symbol\\(s\\), ([0-9]+) part\\(s\\) and group\\(s\\), ([0-9]+)"
           _ "${page}")
    math(EXPR imported_symbols "${imported_symbols} + ${CMAKE_MATCH_1}")
    math(EXPR shapes "${shapes} + ${CMAKE_MATCH_1} + ${CMAKE_MATCH_2}")
    math(EXPR edges "${edges} + ${CMAKE_MATCH_3}")
  endforeach()
  # The run's symbols and routes, from the JSON.
  file(READ "${WORK}/${name}.json" json)
  string(JSON views LENGTH "${json}" files 0 views)
  set(symbols 0)
  set(routes 0)
  math(EXPR last "${views} - 1")
  foreach(v RANGE ${last})
    string(JSON n LENGTH "${json}" files 0 views ${v} symbols)
    string(JSON r LENGTH "${json}" files 0 views ${v} routes)
    math(EXPR symbols "${symbols} + ${n}")
    math(EXPR routes "${routes} + ${r}")
  endforeach()
  # The file's own counts where they can be read without inflating: GraphML nodes and edges,
  # the edges of an uncompressed draw.io file (those of a compressed one are counted in the
  # file written back below).
  file(READ "${diagram}" text)
  if(name MATCHES "\\.graphml$")
    string(REGEX MATCHALL "<node " file_nodes "${text}")
    string(REGEX MATCHALL "<edge " file_edges "${text}")
    list(LENGTH file_nodes file_shapes)
    list(LENGTH file_edges file_edge_count)
  elseif(text MATCHES "<mxGraphModel")
    set(file_shapes ${shapes})
    string(REGEX MATCHALL "edge=\"1\"" file_edges "${text}")
    list(LENGTH file_edges file_edge_count)
  else()
    set(file_shapes ${shapes})
    set(file_edge_count ${edges})
  endif()
  if(NOT symbols EQUAL imported_symbols OR NOT routes EQUAL edges OR NOT file_shapes EQUAL shapes
     OR NOT file_edge_count EQUAL edges)
    string(APPEND problems "${name}: ${shapes} shapes and ${edges} edges imported, ${symbols} "
                           "symbols and ${routes} routes run, the file has ${file_shapes} and "
                           "${file_edge_count}\n")
  endif()
  string(REGEX MATCH "  ([0-9]+) of ([0-9]+) symbol\\(s\\) docked elsewhere[^:\n]*:? ?([^\n]*)"
         _ "${report}")
  set(differ ${CMAKE_MATCH_1})
  set(compared ${CMAKE_MATCH_2})
  set(reasons "${CMAKE_MATCH_3}")
  math(EXPR agree "${compared} - ${differ}")
  math(EXPR all_symbols "${all_symbols} + ${compared}")
  math(EXPR all_agree "${all_agree} + ${agree}")
  if(compared GREATER 0)
    math(EXPR percent "100 * ${agree} / ${compared}")
  else()
    set(percent 100)
  endif()
  string(APPEND table "${name} | ${shapes} | ${edges} | ${agree} of ${compared} | ${percent}% | "
                      "${reasons}\n")

  # `check` lists exactly the differences of the report, each as FILE:LINE: and the report's
  # line, and exits 1 when there is one.
  execute_process(COMMAND "${VELDOCK}" check "${diagram}" RESULT_VARIABLE code
                  OUTPUT_VARIABLE checked ERROR_VARIABLE err)
  set(wanted_code 0)
  if(differ GREATER 0)
    set(wanted_code 1)
  endif()
  string(REPLACE ";" "<semicolon>" checked "${checked}")
  string(REPLACE ";" "<semicolon>" listed "${report}")
  string(REPLACE "\n" ";" check_lines "${checked}")
  list(REMOVE_ITEM check_lines "")
  list(LENGTH check_lines check_count)
  if(NOT code EQUAL wanted_code OR NOT check_count EQUAL differ)
    string(APPEND problems "check ${name}: exit ${code}, ${check_count} line(s) for ${differ} "
                           "difference(s)\n${err}\n")
  endif()
  foreach(line IN LISTS check_lines)
    string(REGEX REPLACE "^[^:]+:[0-9]+: " "  " line "${line}")
    string(FIND "${listed}" "${line}\n" at)
    if(at EQUAL -1)
      string(APPEND problems "check ${name} lists what the report does not: ${line}\n")
    endif()
  endforeach()

  # Docking written back: importing it and docking again agrees everywhere.
  string(REGEX MATCH "\\.graphml$" graphml "${name}")
  set(docked "${WORK}/docked-${name}")
  execute_process(COMMAND "${VELDOCK}" dock "${diagram}" -o "${docked}"
                  RESULT_VARIABLE code ERROR_VARIABLE err)
  execute_process(COMMAND "${VELDOCK}" run --report "${docked}"
                  RESULT_VARIABLE run_code OUTPUT_VARIABLE again ERROR_VARIABLE err2)
  # The written-back draw.io file is uncompressed, so its edges can be counted in the text (in a
  # .drawio.svg, in the escaped content attribute).
  set(written_edges ${edges})
  if(NOT graphml AND EXISTS "${docked}")
    file(READ "${docked}" written)
    string(REPLACE "edge=&quot;1&quot;" "edge=\"1\"" written "${written}")
    string(REGEX MATCHALL "edge=\"1\"" found "${written}")
    list(LENGTH found written_edges)
  endif()
  if(NOT written_edges EQUAL edges)
    string(APPEND problems "${name}: ${edges} edges imported, ${written_edges} written back\n")
  endif()
  if(NOT code EQUAL 0 OR NOT run_code EQUAL 0
     OR NOT again MATCHES "  0 of ${compared} symbol\\(s\\) docked elsewhere")
    string(APPEND problems "${name}: docking written back does not dock as written: "
                           "exit ${code}/${run_code} ${err}${err2}\n${again}\n")
  endif()
endforeach()
# The whole folder: exit 1, and the same output checked four files at a time.
execute_process(COMMAND "${VELDOCK}" check "${CORPUS}" RESULT_VARIABLE code OUTPUT_VARIABLE one)
execute_process(COMMAND "${VELDOCK}" check -j 4 "${CORPUS}" OUTPUT_VARIABLE four)
if(NOT code EQUAL 1 OR NOT one STREQUAL four)
  string(APPEND problems "check of the corpus folder: exit ${code}, -j 4 gives another output\n")
endif()
math(EXPR percent "100 * ${all_agree} / ${all_symbols}")
string(APPEND table "all | | | ${all_agree} of ${all_symbols} | ${percent}% |\n")
message("${table}")
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
