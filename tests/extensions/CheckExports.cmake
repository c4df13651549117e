# Checks the dynamic symbol table of the docking module: every name the host looks up is
# exported under its exact name, and nothing else leaks beyond the exported classes.
#
#   cmake -DNM=<nm> -DMODULE=<libVELSchematicDocking.so> -P CheckExports.cmake

cmake_minimum_required(VERSION 3.25)

foreach(var NM MODULE)
  if(NOT ${var})
    message(FATAL_ERROR "${var} not given")
  endif()
endforeach()

# Symbol-table order (-p) keeps the raw and the demangled listing line for line.
execute_process(COMMAND ${NM} -D --defined-only -p ${MODULE}
                OUTPUT_VARIABLE raw RESULT_VARIABLE rc_raw)
execute_process(COMMAND ${NM} -D --defined-only -p -C ${MODULE}
                OUTPUT_VARIABLE demangled RESULT_VARIABLE rc_demangled)
if(NOT rc_raw EQUAL 0 OR NOT rc_demangled EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${MODULE}")
endif()
string(REPLACE "\n" ";" raw_lines "${raw}")
string(REPLACE "\n" ";" demangled_lines "${demangled}")
list(FILTER raw_lines EXCLUDE REGEX "^$")
list(FILTER demangled_lines EXCLUDE REGEX "^$")
list(LENGTH raw_lines count)
list(LENGTH demangled_lines count_demangled)
if(NOT count EQUAL count_demangled)
  message(FATAL_ERROR "the raw and demangled listings differ in length")
endif()

set(c_exports
  VELSchComponentSymbolDocking_Cond
  VELSchCompositeSymbolDocking_Cond
  CreateTIEVELISchSymbolDockingContaineeVELEGenericDockingContainee
  CreateTIEVELISchSymbolDockingContainerVELEGenericDockingContainer
  CreateTIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking
  CreateTIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking
  CreateTIEVELISchSymbolDockingContainerVELESchViewDockingContainer
  NORVAK_LABS_ZKA2_INTERNAL_VELSchematicDocking
  VELSchDockingServices_InitializeDockingData
  VELSchDockingServices_InitializeDockingDataOf
  VELSchDockingServices_CompareByDecreasingArea
  VELSchDockingServices_CreateDockingMemento
)
set(tie_classes
  TIEVELISchSymbolDockingContaineeVELEGenericDockingContainee
  TIEVELISchSymbolDockingContainerVELEGenericDockingContainer
  TIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking
  TIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking
  TIEVELISchSymbolDockingContainerVELESchViewDockingContainer
)
# What the linker itself defines in every shared library.
set(linker_names _init _fini __bss_start _edata _end)
# Classes exported whole: their members, vtables and type information may all appear.
set(exported_classes
  "VELISchSymbolDockingAdapter|VELISchSymbolDockingContaineeAdapter"
  "VELISchSymbolDockingContainerAdapter|VELSchDockingServices"
  "VELSchDockingCreationMementoFactory|VELSchDockingDeletionMementoFactory"
  "VELSchDockingModificationMementoFactory")
string(JOIN "|" exported_class_pattern ${exported_classes})
set(member_pattern "^(${exported_class_pattern})::")
set(class_data_pattern "^(vtable|typeinfo|typeinfo name|VTT|construction vtable) for (${exported_class_pattern})$")
set(interface_meta_pattern "^VELISchSymbolDocking(Containee|Container)::MetaObject\\(\\)$")

set(found_c "")
set(found_tie_meta "")
set(errors "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET raw_lines ${i} raw_line)
  list(GET demangled_lines ${i} demangled_line)
  if(NOT raw_line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.+)$")
    string(APPEND errors "  unreadable line: ${raw_line}\n")
    continue()
  endif()
  set(type "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" pretty "${demangled_line}")

  if(NOT name MATCHES "^_Z")
    if(name IN_LIST c_exports)
      if(NOT type STREQUAL "T")
        string(APPEND errors "  ${name} is exported as '${type}', not as a function\n")
      endif()
      list(APPEND found_c "${name}")
    elseif(NOT name IN_LIST linker_names)
      string(APPEND errors "  unexpected C symbol: ${name}\n")
    endif()
    continue()
  endif()

  set(is_tie_meta FALSE)
  foreach(tie ${tie_classes})
    if(pretty STREQUAL "${tie}::MetaObject()")
      list(APPEND found_tie_meta "${tie}")
      set(is_tie_meta TRUE)
    endif()
  endforeach()
  if(is_tie_meta OR pretty MATCHES "${member_pattern}" OR pretty MATCHES "${class_data_pattern}"
     OR pretty MATCHES "${interface_meta_pattern}")
    continue()
  endif()
  string(APPEND errors "  unexpected symbol: ${pretty} (${name})\n")
endforeach()

foreach(name ${c_exports})
  if(NOT name IN_LIST found_c)
    string(APPEND errors "  missing export: ${name}\n")
  endif()
endforeach()
foreach(tie ${tie_classes})
  if(NOT tie IN_LIST found_tie_meta)
    string(APPEND errors "  missing export: ${tie}::MetaObject()\n")
  endif()
endforeach()

if(errors)
  message(FATAL_ERROR "exports of ${MODULE}:\n${errors}")
endif()
message(STATUS "exports of ${MODULE}: as expected")
