# Writes the studio that needs no server into OUT: index.html (the server's page, its files
# named relative to it), the page's script modules with the in-page api.js and files.js in
# place of the server's, and the WebAssembly core beside them.
# Called as: cmake -DPAGE=<serve/page> -DFILES=<the page's files> -DSTATIC=<js/studio>
#                  -DCORE=<folder of veldock-core.mjs and .wasm> -DOUT=<folder> -P AssembleStudio.cmake
file(MAKE_DIRECTORY ${OUT}/page)
foreach(name IN LISTS FILES)
  if(name STREQUAL "studio.html" OR name STREQUAL "api.js")
    continue()
  endif()
  configure_file(${PAGE}/${name} ${OUT}/page/${name} COPYONLY)
endforeach()
foreach(name api.js files.js)
  configure_file(${STATIC}/${name} ${OUT}/page/${name} COPYONLY)
endforeach()
foreach(name veldock-core.mjs veldock-core.wasm)
  configure_file(${CORE}/${name} ${OUT}/${name} COPYONLY)
endforeach()

file(READ ${PAGE}/studio.html html)
string(REPLACE "\"/page/" "\"./page/" html "${html}")
string(REPLACE "href=\"/api/scenario\"" "href=\"#\"" html "${html}")
string(REPLACE "</body>" "<script type=\"module\" src=\"./page/files.js\"></script>\n</body>" html "${html}")
foreach(absolute "\"/page/" "\"/api/")
  string(FIND "${html}" "${absolute}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "studio.html still names ${absolute}...: the static studio would not find it")
  endif()
endforeach()
file(WRITE ${OUT}/index.html "${html}")
