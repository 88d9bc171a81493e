# The Debian packages of irtemp, made by CPack (scripts/package.sh runs it),
# one per install component (cmake/IrtempInstall.cmake):
#   libirtemp<soversion>  Runtime      the shared library of the C exports,
#                                      named after its soname
#   libirtemp-c<soversion> CRuntime    the shared library of the C interface
#                                      (libirtemp_c.so.<soversion>), named
#                                      after its soname
#   libirtemp-dev         Development  headers, the C++ API's static library,
#                                      the CMake package, pkg-config files
#   irtemp                Tool         the irtemp tool, its on-demand modules,
#                                      make_sample and irtemp(1)
# Their dependencies on Debian's libraries are computed from the binaries by
# dpkg-shlibdeps; the library package provides a shlibs file and the
# ldconfig trigger. Every package holds its copyright file, the project's
# changelog (CHANGELOG.md as changelog.gz) and changelog.Debian.gz under
# /usr/share/doc/<package>.
#
# A new library (its own soname) becomes a package by adding its component
# to IRTEMP_DEB_PACKAGES below, with a name and a section.
if(NOT IRTEMP_TOP_LEVEL OR NOT IRTEMP_INSTALL OR WIN32 OR APPLE)
  return()
endif()

set(IRTEMP_DEB_RUNTIME libirtemp${PROJECT_VERSION_MAJOR})
set(IRTEMP_DEB_C_RUNTIME libirtemp-c${PROJECT_VERSION_MAJOR})
# component|package|section|summary[|library]: a package of a shared
# library names it (its base name without lib), for its shlibs file.
set(IRTEMP_DEB_PACKAGES
  "Runtime|${IRTEMP_DEB_RUNTIME}|libs|object temperatures from radiometric image files (shared library)|irtemp"
  "CRuntime|${IRTEMP_DEB_C_RUNTIME}|libs|object temperatures from radiometric image files (C interface)|irtemp_c"
  "Development|libirtemp-dev|libdevel|object temperatures from radiometric image files (development files)")
if(TARGET irtemp_cli)
  list(APPEND IRTEMP_DEB_PACKAGES
    "Tool|irtemp|graphics|measure the radiometric image files of an infrared camera")
endif()
# More packages (a library with a soname of its own) can be appended by
# the directory that builds them, before this file is included.
list(APPEND IRTEMP_DEB_PACKAGES ${IRTEMP_EXTRA_DEB_PACKAGES})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME irtemp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the irtemp developers")
set(CPACK_PACKAGE_CONTACT "irtemp developers <irtemp@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(_irtemp_deb_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")

set(CPACK_COMPONENTS_ALL)
set(_irtemp_doc_dir ${PROJECT_BINARY_DIR}/debian-doc)
# The changelog's date: SOURCE_DATE_EPOCH when set (scripts/package.sh sets
# the time of the last commit), so that two builds give the same bytes.
string(TIMESTAMP IRTEMP_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP IRTEMP_DEB_YEAR "%Y" UTC)
set(IRTEMP_DEB_DESCRIPTION_Runtime
  "irtemp reads the radiometric image files of an infrared camera (a JPEG\nfollowed by the camera's measurement data) and converts their AD values\ninto object temperatures. This package holds the shared library of its\nseven C exports (irtemp.h).")
set(IRTEMP_DEB_DESCRIPTION_CRuntime
  "irtemp reads the radiometric image files of an infrared camera (a JPEG\nfollowed by the camera's measurement data) and converts their AD values\ninto object temperatures. This package holds the shared library of its C\ninterface (irtemp_c.h), for hosts in C, C#, Delphi or LabVIEW: files\nopened from disk or memory, whole frames, parameters, pictures, user data\nand safe saving, without trace output.")
set(IRTEMP_DEB_DESCRIPTION_Development
  "The C header of the seven exports, the C++ API (irtemp/irtemp.hpp) with\nits static library, the C interface's header irtemp_c.h, the CMake package\n(find_package(irtemp): irtemp::irtemp, irtemp::cpp, irtemp::c) and the\npkg-config files irtemp.pc, irtemp-cpp.pc and irtemp-c.pc.")
set(IRTEMP_DEB_DESCRIPTION_Tool
  "The irtemp tool measures, exports and edits radiometric image files: spot\ntemperatures, region statistics, profiles, false-colour and TIFF exports,\nsequences, thousands of files in one run, inspection reports as PDF or\nHTML (irtemp report) and a local viewer in the browser (irtemp view). make_sample writes realistic sample files.")
foreach(entry IN LISTS IRTEMP_DEB_PACKAGES)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 component)
  list(GET entry 1 package)
  list(GET entry 2 section)
  list(GET entry 3 summary)
  set(library "")
  list(LENGTH entry fields)
  if(fields GREATER 4)
    list(GET entry 4 library)
  endif()
  string(TOUPPER ${component} upper)
  list(APPEND CPACK_COMPONENTS_ALL ${component})
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
  set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION ${section})
  set(CPACK_DEBIAN_${upper}_DESCRIPTION "${summary}\n${IRTEMP_DEB_DESCRIPTION_${component}}")
  # copyright and changelog.gz in /usr/share/doc/<package>.
  set(IRTEMP_DEB_PACKAGE ${package})
  set(IRTEMP_DEB_VERSION ${_irtemp_deb_version})
  set(IRTEMP_DEB_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${_irtemp_doc_dir}/${package}/copyright @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${_irtemp_doc_dir}/${package}/changelog.Debian
    @ONLY)
  install(FILES ${_irtemp_doc_dir}/${package}/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  execute_process(COMMAND gzip -9nf -k ${_irtemp_doc_dir}/${package}/changelog.Debian)
  # The project's own changelog (CHANGELOG.md) as the upstream changelog.
  configure_file(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${_irtemp_doc_dir}/${package}/changelog COPYONLY)
  execute_process(COMMAND gzip -9nf -k ${_irtemp_doc_dir}/${package}/changelog)
  install(FILES ${_irtemp_doc_dir}/${package}/changelog.Debian.gz ${_irtemp_doc_dir}/${package}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  # A library package: its shlibs file (hosts' packages then depend on this
  # version or later) and the ldconfig trigger, as Debian's own libraries.
  if(library)
    set(_irtemp_control ${PROJECT_BINARY_DIR}/debian-control/${package})
    file(WRITE ${_irtemp_control}/shlibs
      "lib${library} ${PROJECT_VERSION_MAJOR} ${package} (>= ${PROJECT_VERSION})\n")
    file(WRITE ${_irtemp_control}/triggers "activate-noawait ldconfig\n")
    set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA ${_irtemp_control}/shlibs ${_irtemp_control}/triggers)
    set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_STRICT_PERMISSION ON)
    set(CPACK_DEBIAN_${upper}_PACKAGE_MULTIARCH same)
  endif()
endforeach()
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
  "${IRTEMP_DEB_RUNTIME} (= ${_irtemp_deb_version}), ${IRTEMP_DEB_C_RUNTIME} (= ${_irtemp_deb_version})")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_MULTIARCH same)

include(CPack)
