# The reference documentation: target irtemp_docs runs Doxygen over the
# public headers into <build>/docs/html (cmake/Doxyfile.in). A public name
# without documentation fails it. IRTEMP_DOCS=ON makes a missing Doxygen an
# error (scripts/package.sh); otherwise the target is left out.
option(IRTEMP_DOCS "Require Doxygen for the reference documentation (target irtemp_docs)" OFF)
find_package(Doxygen QUIET)
find_package(Python3 QUIET COMPONENTS Interpreter)
if(NOT DOXYGEN_FOUND OR NOT Python3_Interpreter_FOUND)
  if(IRTEMP_DOCS)
    message(FATAL_ERROR "IRTEMP_DOCS=ON needs doxygen and python3")
  endif()
  return()
endif()
set(IRTEMP_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/cmake/Doxyfile.in ${IRTEMP_DOCS_DIR}/Doxyfile @ONLY)
file(GLOB_RECURSE _irtemp_public_headers CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/include/*.h ${PROJECT_SOURCE_DIR}/include/*.hpp)
add_custom_command(OUTPUT ${IRTEMP_DOCS_DIR}/html/index.html
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${IRTEMP_DOCS_DIR}/html
  COMMAND ${DOXYGEN_EXECUTABLE} ${IRTEMP_DOCS_DIR}/Doxyfile
  DEPENDS ${_irtemp_public_headers} ${IRTEMP_DOCS_DIR}/Doxyfile ${PROJECT_SOURCE_DIR}/cmake/doxygen_filter.py
  COMMENT "Doxygen: the reference documentation of the public headers")
add_custom_target(irtemp_docs DEPENDS ${IRTEMP_DOCS_DIR}/html/index.html)
