# Installs the build tree into an empty prefix and checks that every file a
# host needs arrived there.
#   BUILD_DIR  the build tree;  CONFIG  its configuration
#   PREFIX     the prefix, emptied first
#   EXPECTED   the files, relative to PREFIX, that must exist afterwards,
#              separated by "|"
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --config "${CONFIG}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
string(REPLACE "|" ";" EXPECTED "${EXPECTED}")
set(missing "")
foreach(file IN LISTS EXPECTED)
  if(NOT EXISTS "${PREFIX}/${file}")
    list(APPEND missing "${file}")
  endif()
endforeach()
if(missing)
  file(GLOB_RECURSE installed RELATIVE "${PREFIX}" LIST_DIRECTORIES false "${PREFIX}/*")
  string(REPLACE ";" "\n  " installed "${installed}")
  message(FATAL_ERROR "not installed: ${missing}\ninstalled:\n  ${installed}")
endif()
