# Installation: headers, the platform library, the module, veldock, docs, a CMake package with
# imported targets VELSchematicDocking::platform and VELSchematicDocking::docking, and a
# pkg-config file. Everything is relocatable: libraries and tools find each other through
# $ORIGIN, and nothing refers to the build tree.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VEL_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/VELSchematicDocking)
set(VEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VELSchematicDocking)

set_target_properties(VELPlatform PROPERTIES
  EXPORT_NAME platform
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
  INSTALL_RPATH "$ORIGIN")
# The module is loaded by name at run time, so it keeps its plain file name.
set_target_properties(VELSchematicDocking PROPERTIES
  EXPORT_NAME docking
  INSTALL_RPATH "$ORIGIN")
# A consumer includes <VELSchematicDocking/...>; the headers include one another from the
# folder below, so both directories are on the path.
foreach(target VELPlatform VELSchematicDocking)
  target_include_directories(${target} PUBLIC
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}> $<INSTALL_INTERFACE:${VEL_INCLUDE_DIR}>)
endforeach()

install(TARGETS VELPlatform VELSchematicDocking
  EXPORT VELSchematicDockingTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Contract headers of the host and the module's public headers; private internal/ folders stay.
foreach(dir platform docking services undo)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/
    DESTINATION ${VEL_INCLUDE_DIR}/${dir}
    FILES_MATCHING PATTERN "*.h"
    PATTERN "internal" EXCLUDE)
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The package lists the configuration it was built in (Debug, Release, ...): each build
# installs its own VELSchematicDockingTargets-<config>.cmake beside the others.
install(EXPORT VELSchematicDockingTargets
  NAMESPACE VELSchematicDocking::
  DESTINATION ${VEL_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VELSchematicDockingConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VELSchematicDockingConfig.cmake
  INSTALL_DESTINATION ${VEL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VELSchematicDockingConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/VELSchematicDockingConfig.cmake
  ${PROJECT_BINARY_DIR}/VELSchematicDockingConfigVersion.cmake
  DESTINATION ${VEL_CMAKE_DIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/VELSchematicDocking.pc.in
  ${PROJECT_BINARY_DIR}/VELSchematicDocking.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/VELSchematicDocking.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(TARGET veldock)
  set_target_properties(veldock PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS veldock RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/tools/veldock/veldock.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
