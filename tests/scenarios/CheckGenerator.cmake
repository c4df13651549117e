# Checks `veldock gen`: the same seed writes the same file, another seed another one, and the
# generated scenario runs with every expectation held.
# Called as: cmake -DVELDOCK=<console> -DWORK=<scratch folder> -P CheckGenerator.cmake
file(MAKE_DIRECTORY "${WORK}")
foreach(run first second other)
  set(seed 7)
  if(run STREQUAL "other")
    set(seed 8)
  endif()
  execute_process(
    COMMAND "${VELDOCK}" gen --symbols 3000 --depth 4 --branching 3 --routes 200 --seed ${seed}
            --output "${WORK}/${run}.dock"
    RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "veldock gen failed with ${code}")
  endif()
  file(READ "${WORK}/${run}.dock" ${run})
endforeach()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the same seed gave two different files")
endif()
if(first STREQUAL other)
  message(FATAL_ERROR "two seeds gave the same file")
endif()
execute_process(
  COMMAND "${VELDOCK}" run "${WORK}/first.dock"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the generated scenario failed (${code}):\n${out}${err}")
endif()
