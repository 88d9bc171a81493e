# Builds the consumer project in a fresh build tree, finding irtemp in one
# way, runs its C, C++, C++ API and C interface hosts on the sample file and compares what they
# print with the same host built inside irtemp's own tree.
#   WAY           find_package, pkg_config or add_subdirectory
#   PROJECT_DIR   the consumer project;  HOSTS_DIR  the host sources
#   WORK_DIR      the consumer's build tree, emptied first
#   PREFIX        where the install step put irtemp;  LIBDIR  its libdir
#   SOURCE_DIR    irtemp's source tree
#   VERSION       irtemp's version
#   SAMPLE        the sample file;  REFERENCE  the host built in-tree
#   GENERATOR, C_COMPILER, CXX_COMPILER, BUILD_TYPE, CONFIG, EXE_SUFFIX,
#   SANITIZE: the build this runs in

function(run_checked what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
endfunction()

# Runs a host program and returns its version and result lines.
function(run_host out_var program)
  execute_process(COMMAND "${program}" "${SAMPLE}" RESULT_VARIABLE result
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program} ${SAMPLE} failed (${result}):\n${output}")
  endif()
  string(REGEX MATCH "host: version [^\r\n]*" version_line "${output}")
  string(REGEX MATCH "host: ad [0-9]+ temperature [^\r\n]*" result_line "${output}")
  if(NOT version_line OR NOT result_line)
    message(FATAL_ERROR "${program} printed no result:\n${output}")
  endif()
  message("${program}:\n  ${version_line}\n  ${result_line}")
  set(${out_var} "${version_line}\n${result_line}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")

set(configure_args
  -S "${PROJECT_DIR}" -B "${WORK_DIR}" -G "${GENERATOR}"
  "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
  "-DIRTEMP_WAY=${WAY}" "-DIRTEMP_HOSTS_DIR=${HOSTS_DIR}"
  "-DIRTEMP_EXPECTED_VERSION=${VERSION}" "-DIRTEMP_EXPECTED_PREFIX=${PREFIX}"
  "-DIRTEMP_SOURCE_DIR=${SOURCE_DIR}"
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
if(BUILD_TYPE)
  list(APPEND configure_args "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}")
endif()
if(SANITIZE)
  # The hosts are built like the rest of the suite.
  set(sanitize_flags "-fsanitize=address,undefined -fno-sanitize-recover=all")
  list(APPEND configure_args
    "-DCMAKE_C_FLAGS=${sanitize_flags}" "-DCMAKE_CXX_FLAGS=${sanitize_flags}"
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" -DIRTEMP_SANITIZE=ON)
endif()
if(WAY STREQUAL "find_package")
  list(APPEND configure_args "-DCMAKE_PREFIX_PATH=${PREFIX}")
elseif(WAY STREQUAL "pkg_config")
  set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
endif()

run_checked("configuring the ${WAY} consumer" "${CMAKE_COMMAND}" ${configure_args})
run_checked("building the ${WAY} consumer"
  "${CMAKE_COMMAND}" --build "${WORK_DIR}" --config "${CONFIG}")

if(NOT EXISTS "${SAMPLE}")
  message("irtemp consumer: skipped, built the hosts but have no sample file to open")
  return()
endif()

run_host(reference "${REFERENCE}")
run_host(from_c "${WORK_DIR}/bin/host_c${EXE_SUFFIX}")
run_host(from_cxx "${WORK_DIR}/bin/host_cxx${EXE_SUFFIX}")
run_host(from_api "${WORK_DIR}/bin/host_api${EXE_SUFFIX}")
run_host(from_c_interface "${WORK_DIR}/bin/host_c_interface${EXE_SUFFIX}")

string(REGEX MATCH "^host: version ([^\n]*)" version_line "${reference}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the in-tree host reports version ${CMAKE_MATCH_1}, not ${VERSION}")
endif()
if(NOT from_c STREQUAL reference OR NOT from_cxx STREQUAL reference OR NOT from_api STREQUAL reference OR
   NOT from_c_interface STREQUAL reference)
  message(FATAL_ERROR "the ${WAY} hosts disagree with the in-tree host")
endif()
