# What `cmake --install` puts under the prefix: the C header and the shared
# library of the seven exports (with its import library on Windows), the C
# interface's header and shared library (irtemp_c.h, irtemp::c, irtemp-c.pc), the C++
# API's headers and static library, the command-line tool when it is built
# (with its on-demand modules, make_sample and the manual page irtemp(1)),
# a CMake package with the targets irtemp::irtemp and irtemp::cpp, and the
# pkg-config files irtemp.pc and irtemp-cpp.pc. Every path follows
# GNUInstallDirs.
#
# Four components, one per Debian package (cmake/IrtempPackage.cmake):
# Runtime (the shared library of the exports), CRuntime (the C interface's
# shared library, a soname of its own), Development (headers, static
# library, CMake and pkg-config files, the namelinks) and Tool (the
# programs, their modules and the manual page).
#
# A host that pulls irtemp in with add_subdirectory or FetchContent gets the
# same rules by default, so that installing the host also installs the
# library it runs with; IRTEMP_INSTALL=OFF leaves them out.

option(IRTEMP_INSTALL "Generate the install rules of irtemp" ON)
if(NOT IRTEMP_INSTALL)
  return()
endif()

include(CMakePackageConfigHelpers)

set(IRTEMP_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/irtemp)
set(IRTEMP_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The DLL is a RUNTIME file and goes to bin next to the host programs; its
# import library is an ARCHIVE file and goes to lib; on ELF systems the .so is
# a LIBRARY file. INCLUDES gives the exported target its include directory.
install(TARGETS irtemp irtemp_cpp EXPORT irtemp-targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
    NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS irtemp_c EXPORT irtemp-targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT CRuntime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT CRuntime
    NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(FILES
    ${PROJECT_SOURCE_DIR}/include/irtemp.h
    ${PROJECT_SOURCE_DIR}/include/irtemp_c.h
    ${PROJECT_SOURCE_DIR}/include/irtemp_version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/irtemp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development
  FILES_MATCHING PATTERN "*.hpp")

# The tool links the C++ API statically; its media module (PNG, EXIF) and
# the viewer's module go to <libdir>/irtemp, where the tool looks for them
# beside its own bin. make_sample goes beside the tool.
if(TARGET irtemp_cli)
  install(TARGETS irtemp_cli
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Tool)
  install(TARGETS irtemp_media
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/irtemp COMPONENT Tool)
  if(TARGET irtemp_view_module)
    install(TARGETS irtemp_view_module
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/irtemp COMPONENT Tool)
  endif()
  # The report's drawing module (cairo, pango): the tool's, not the
  # libraries', so that a host of libirtemp needs neither.
  if(TARGET irtemp_report)
    install(TARGETS irtemp_report
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/irtemp COMPONENT Tool)
  endif()
  # irtemp(1), written by the tool from its own command line (irtemp
  # --man-page), so that the page lists what the program takes; compressed
  # as manual pages are installed.
  if(NOT CMAKE_CROSSCOMPILING)
    set(IRTEMP_MAN_PAGE ${PROJECT_BINARY_DIR}/man/irtemp.1)
    add_custom_command(OUTPUT ${IRTEMP_MAN_PAGE} ${IRTEMP_MAN_PAGE}.gz
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:irtemp_cli> -DOUT=${IRTEMP_MAN_PAGE}
        -P ${PROJECT_SOURCE_DIR}/cmake/IrtempManPage.cmake
      DEPENDS irtemp_cli ${PROJECT_SOURCE_DIR}/cmake/IrtempManPage.cmake
      COMMENT "Writing the manual page irtemp(1)")
    add_custom_target(irtemp_man_page ALL DEPENDS ${IRTEMP_MAN_PAGE}.gz)
    install(FILES ${IRTEMP_MAN_PAGE}.gz
      DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Tool)
  endif()
endif()
if(TARGET make_sample)
  install(TARGETS make_sample
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Tool)
endif()

# Both libraries hold the core themselves and link their flags privately, so
# the export set holds the two libraries alone and a host inherits nothing
# but the include directory (and C++17 for irtemp::cpp).
install(EXPORT irtemp-targets
  NAMESPACE irtemp::
  FILE irtemp-targets.cmake
  DESTINATION ${IRTEMP_INSTALL_CMAKEDIR}
  COMPONENT Development)

configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/irtemp-config.cmake.in
  ${PROJECT_BINARY_DIR}/irtemp-config.cmake
  INSTALL_DESTINATION ${IRTEMP_INSTALL_CMAKEDIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/irtemp-config-version.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/irtemp-config.cmake
    ${PROJECT_BINARY_DIR}/irtemp-config-version.cmake
  DESTINATION ${IRTEMP_INSTALL_CMAKEDIR}
  COMPONENT Development)

# The .pc file names its prefix relative to its own place, so an installed
# tree still works after it was moved or installed with --prefix. Directories
# given as absolute paths stay absolute.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(IRTEMP_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _irtemp_pc_to_prefix /prefix/${IRTEMP_INSTALL_PKGCONFIGDIR} /prefix)
  string(REGEX REPLACE "/$" "" _irtemp_pc_to_prefix "${_irtemp_pc_to_prefix}")
  set(IRTEMP_PC_PREFIX "\${pcfiledir}/${_irtemp_pc_to_prefix}")
endif()
foreach(_irtemp_dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_irtemp_dir}}")
    set(IRTEMP_PC_${_irtemp_dir} "${CMAKE_INSTALL_${_irtemp_dir}}")
  else()
    set(IRTEMP_PC_${_irtemp_dir} "\${prefix}/${CMAKE_INSTALL_${_irtemp_dir}}")
  endif()
endforeach()
foreach(_irtemp_pc irtemp irtemp-cpp irtemp-c)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${_irtemp_pc}.pc.in
    ${PROJECT_BINARY_DIR}/${_irtemp_pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${_irtemp_pc}.pc
    DESTINATION ${IRTEMP_INSTALL_PKGCONFIGDIR}
    COMPONENT Development)
endforeach()
