# Runs the JavaScript package's tests (js/test, node's test runner) against the WebAssembly
# build, comparing scenario runs with the native console.
# Called as: cmake -DNODE=<node> -DPACKAGE=<build/wasm/js/package> -DVELDOCK=<console>
#                  -DTESTS=<js/test> -P RunNodeTests.cmake
# Without emscripten, or before the wasm preset has built the package, it says why and the
# test counts as skipped.
find_program(EMXX em++)
if(NOT EMXX)
  message("wasm skipped: em++ (Debian's emscripten) is not installed")
  return()
endif()
if(NOT EXISTS "${PACKAGE}/veldock-core.wasm")
  message("wasm skipped: no WebAssembly build at ${PACKAGE}: run cmake --workflow --preset wasm")
  return()
endif()
if(NOT NODE)
  message(FATAL_ERROR "node is needed to run the JavaScript package's tests")
endif()

file(GLOB tests "${TESTS}/*.test.mjs")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env VELDOCK_PACKAGE=${PACKAGE} VELDOCK=${VELDOCK}
          ${NODE} --test --test-reporter=dot ${tests}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the JavaScript package's tests failed (a package older than the sources "
                      "fails them too: cmake --build --preset wasm)")
endif()
