# Fails when an include crosses a layer the wrong way (run by ctest as `layering`). The rules are
# the table of docs/architecture.md, applied by folder to every C++ file of the tree:
#   platform/runtime/  includes only platform/runtime/;
#   platform/host/     only platform/;
#   docking/           the platform's contract headers and docking/;
#   extensions/        those, docking/ and extensions/;
#   undo/              the contract headers, docking/, undo/ and platform/host/Undo.h;
#   services/          the contract headers, docking/, undo/, services/ and platform/host/Undo.h;
#   the hosts (support/, tools/, tests/, bench/, examples/, python/, js/) anything;
#   a folder's internal/ headers only from inside that folder;
#   a C++ file in a folder with no rule is reported too, so that a new folder gets one.
# An include is resolved as the compiler finds it: a quoted one beside the including file first,
# then from the include roots (the tree's root, the console's and the Python package's folders);
# one in angle brackets from the include roots only, where VELSchematicDocking/ (the installed
# headers' prefix) stands for the tree's root. An angle include found nowhere in the tree is a
# system or third-party header and is not checked.
# Usage: cmake -DSOURCE_DIR=<tree> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)

set(include_roots "" tools/veldock/ python/)
# The self-test's fixture tree breaks every rule on purpose.
set(skipped_trees tests/layering/fixture/)

# The platform headers the module is built against: the object runtime, the diagram and
# schematic models and the symbol events.
set(contract platform/runtime/ platform/host/DiagramModel.h platform/host/SchematicModel.h
    platform/host/Events.h platform/host/SymbolEventPublisherAccess.h)

# The folders with a rule, the more specific first; may_<folder> is what its code may include
# ("*": anything), a path ending in / standing for every file below it.
set(rule_folders platform/runtime/ platform/host/ docking/ extensions/ undo/ services/
    support/ tools/ tests/ bench/ examples/ python/ js/)
set(may_platform/runtime/ platform/runtime/)
set(may_platform/host/ platform/)
set(may_docking/ ${contract} docking/)
set(may_extensions/ ${contract} docking/ extensions/)
set(may_undo/ ${contract} docking/ undo/ platform/host/Undo.h)
set(may_services/ ${contract} docking/ undo/ services/ platform/host/Undo.h)
foreach(host support/ tools/ tests/ bench/ examples/ python/ js/)
  set(may_${host} "*")
endforeach()

# Sets `out` to the first of `prefixes` that `path` starts with, or to "".
function(first_prefix out path)
  set(found "")
  foreach(prefix IN LISTS ARGN)
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0)
      set(found ${prefix})
      break()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Sets `out` to the tree path of `included` as written in `source`: beside the source (a quoted
# include), then from each include root. A quoted include found nowhere is taken from the tree's
# root; an angle one gives "".
function(resolve out source included quoted)
  set(bases "${include_roots}")
  if(quoted)
    cmake_path(GET source PARENT_PATH folder)
    list(PREPEND bases "${folder}/")
  endif()
  string(REGEX REPLACE "^VELSchematicDocking/" "" included "${included}")
  foreach(base IN LISTS bases)
    set(candidate "${base}${included}")
    cmake_path(NORMAL_PATH candidate)
    string(REGEX REPLACE "^/" "" candidate "${candidate}")
    if(EXISTS "${SOURCE_DIR}/${candidate}")
      set(${out} "${candidate}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if(quoted)
    set(${out} "${included}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Sets `out` to TRUE when `path` is one of `allowed` or below one ending in /.
function(is_allowed out path)
  foreach(entry IN LISTS ARGN)
    if(entry STREQUAL "*" OR entry STREQUAL path)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(entry MATCHES "/$")
      string(FIND "${path}" "${entry}" at)
      if(at EQUAL 0)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp
     ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.cc)
list(FILTER sources EXCLUDE REGEX "^build/|(^|/)node_modules/|^\\.")
foreach(skipped IN LISTS skipped_trees)
  list(FILTER sources EXCLUDE REGEX "^${skipped}")
endforeach()

set(violations "")
foreach(source IN LISTS sources)
  first_prefix(folder "${source}" ${rule_folders})
  if(folder STREQUAL "")
    string(APPEND violations "  ${source}: in a folder with no layer rule\n")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" included
                         "${line}")
    string(REGEX MATCH "include[ \t]*\"" quoted "${line}")
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<][^\">]+[\">]).*" "\\1" written
                         "${line}")
    resolve(path "${source}" "${included}" "${quoted}")
    if(path STREQUAL "")
      continue()
    endif()
    is_allowed(allowed "${path}" ${may_${folder}})
    set(why "${folder} may not include it")
    if(allowed AND path MATCHES "^(.*/)internal/")
      set(owner ${CMAKE_MATCH_1})
      first_prefix(inside "${source}" ${owner})
      if(inside STREQUAL "")
        set(allowed FALSE)
        set(why "private to ${owner}")
      endif()
    endif()
    if(NOT allowed)
      string(APPEND violations "  ${source}: #include ${written} (${why})\n")
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
if(violations)
  message(FATAL_ERROR "includes that cross a layer the wrong way:\n${violations}")
endif()
message(STATUS "layering: ${count} files, every include within its layer")
