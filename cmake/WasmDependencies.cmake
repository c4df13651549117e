# The libraries of a cross build (WebAssembly). nlohmann's JSON is header-only: its headers
# come from the machine's nlohmann-json3-dev, through a folder of the build tree that holds
# only them (the machine's /usr/include would shadow emscripten's C library).
#
# pugixml and zlib are compiled from Debian's source packages of
# the archive the machine installs from, at the versions pinned below. `apt-get source` runs
# with a deb-src list and package lists of its own inside the build tree, so the machine's apt
# configuration is left as it is; it unpacks with Debian's patches applied. Nothing else is
# downloaded, and a build tree that holds the sources already downloads nothing.
set(VEL_DEBIAN_ARCHIVE "http://deb.debian.org/debian" CACHE STRING
  "Debian archive of the source packages")
set(VEL_DEBIAN_SECURITY_ARCHIVE "http://deb.debian.org/debian-security" CACHE STRING
  "Debian security archive of the source packages")
set(VEL_DEBIAN_SUITE bookworm CACHE STRING "Debian suite of the source packages")
set(VEL_PUGIXML_DEBIAN_VERSION "1.13-0.2")
set(VEL_ZLIB_DEBIAN_VERSION "1:1.2.13.dfsg-1+deb12u1")

set(_apt ${CMAKE_BINARY_DIR}/debian-sources)
set(_pugixml_dir ${_apt}/pugixml-1.13)
set(_zlib_dir ${_apt}/zlib-1.2.13.dfsg)

function(_vel_apt_get_source)
  file(MAKE_DIRECTORY ${_apt}/lists/partial ${_apt}/cache/archives/partial)
  file(WRITE ${_apt}/sources.list
    "deb-src ${VEL_DEBIAN_ARCHIVE} ${VEL_DEBIAN_SUITE} main\n"
    "deb-src ${VEL_DEBIAN_ARCHIVE} ${VEL_DEBIAN_SUITE}-updates main\n"
    "deb-src ${VEL_DEBIAN_SECURITY_ARCHIVE} ${VEL_DEBIAN_SUITE}-security main\n")
  set(options
    -o Dir::Etc::SourceList=${_apt}/sources.list -o Dir::Etc::SourceParts=${_apt}/none
    -o Dir::State::Lists=${_apt}/lists -o Dir::Cache=${_apt}/cache
    -o APT::Sandbox::User=root -qq)
  message(STATUS "Fetching Debian's sources of pugixml ${VEL_PUGIXML_DEBIAN_VERSION} and zlib ${VEL_ZLIB_DEBIAN_VERSION}")
  execute_process(COMMAND apt-get ${options} update RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "apt-get update of the deb-src lists in ${_apt} failed")
  endif()
  execute_process(
    COMMAND apt-get ${options} source
            pugixml=${VEL_PUGIXML_DEBIAN_VERSION} zlib=${VEL_ZLIB_DEBIAN_VERSION}
    WORKING_DIRECTORY ${_apt} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "apt-get source pugixml zlib failed (is dpkg-dev installed?)")
  endif()
endfunction()

if(NOT EXISTS ${_pugixml_dir}/src/pugixml.cpp OR NOT EXISTS ${_zlib_dir}/inflate.c)
  _vel_apt_get_source()
endif()

add_library(vel_pugixml STATIC ${_pugixml_dir}/src/pugixml.cpp)
target_include_directories(vel_pugixml SYSTEM PUBLIC ${_pugixml_dir}/src)
add_library(pugixml::pugixml ALIAS vel_pugixml)

enable_language(C)
set(_zlib_sources adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr
                  zutil)
list(TRANSFORM _zlib_sources PREPEND ${_zlib_dir}/)
list(TRANSFORM _zlib_sources APPEND .c)
add_library(vel_zlib STATIC ${_zlib_sources})
target_include_directories(vel_zlib SYSTEM PUBLIC ${_zlib_dir})
# zlib's own code is not held to the project's warnings.
target_compile_options(vel_zlib PRIVATE -w)
add_library(ZLIB::ZLIB ALIAS vel_zlib)

find_path(VEL_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(_nlohmann ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${_nlohmann})
file(CREATE_LINK ${VEL_NLOHMANN_INCLUDE}/nlohmann ${_nlohmann}/nlohmann SYMBOLIC)
add_library(vel_nlohmann_json INTERFACE)
target_include_directories(vel_nlohmann_json SYSTEM INTERFACE ${_nlohmann})
add_library(nlohmann_json::nlohmann_json ALIAS vel_nlohmann_json)
