# Reads the tables of irtemp.dll and its import library with the toolchain's
# binutils (cmake -P):
#   CHECK=exports         the export table holds exactly EXPORTS, plain names
#   CHECK=imports         every imported DLL is one that Windows itself has
#   CHECK=import_library  IMPORT_LIBRARY names irtemp.dll and the EXPORTS
#   CHECK=c99_printf      the library's code (CORE_OBJECTS and the objects of
#                         the exports) formats through mingw's C99 printf,
#                         never through the printf of msvcrt.dll
# with OBJDUMP, DLLTOOL, MODULE, IMPORT_LIBRARY, CORE_OBJECTS, EXPORTS given
# by the test, and SYMBOL_PREFIX: "_", which 32-bit objects put in front of a
# C name, or "" for 64-bit ones.
cmake_minimum_required(VERSION 3.16)

# DLLs that every Windows installation has; the compiler's runtime DLLs
# (libgcc_s_*.dll, libstdc++-6.dll, libwinpthread-1.dll) are not among them.
set(SYSTEM_DLLS kernel32.dll msvcrt.dll user32.dll advapi32.dll ntdll.dll)

function(run_tool out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}): ${error}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

function(expect_same_names what actual expected)
  list(SORT actual)
  list(SORT expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}:\n  found    ${actual}\n  expected ${expected}")
  endif()
  list(LENGTH actual count)
  message(STATUS "${what}: ${count} names as expected: ${actual}")
endfunction()

if(CHECK STREQUAL "exports")
  run_tool(dump ${OBJDUMP} -p ${MODULE})
  # The DLL's own name in its export directory.
  if(NOT dump MATCHES "\nName[ \t]+[0-9a-fA-F]+ irtemp\\.dll\n")
    message(FATAL_ERROR "the export directory does not name irtemp.dll:\n${dump}")
  endif()
  # "[Ordinal/Name Pointer] Table" lists every exported name once.
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\][^\n]*\n)*)" table "${dump}")
  if(NOT table)
    message(FATAL_ERROR "no name table in the export directory:\n${dump}")
  endif()
  string(REGEX MATCHALL "\\[[ 0-9]+\\][ \t]+[^\n]+" entries "${CMAKE_MATCH_1}")
  set(names)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\\[[ 0-9]+\\][ \t]+" "" name "${entry}")
    string(STRIP "${name}" name)
    list(APPEND names "${name}")
  endforeach()
  expect_same_names("exported names" "${names}" "${EXPORTS}")
  # Exactly as many functions as names: nothing is exported by ordinal only.
  string(REGEX MATCH "\nExport Address Table -- Ordinal Base [0-9]+\n(([ \t]+\\[[ 0-9]+\\][^\n]*\n)*)" addresses "${dump}")
  string(REGEX MATCHALL "\\[[ 0-9]+\\] \\+base" slots "${CMAKE_MATCH_1}")
  list(LENGTH slots slotCount)
  list(LENGTH EXPORTS exportCount)
  if(NOT slotCount EQUAL exportCount)
    message(FATAL_ERROR "the export address table has ${slotCount} entries, expected ${exportCount}")
  endif()
elseif(CHECK STREQUAL "imports")
  run_tool(dump ${OBJDUMP} -p ${MODULE})
  string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${dump}")
  if(NOT lines)
    message(FATAL_ERROR "no import table found:\n${dump}")
  endif()
  set(foreign)
  set(all)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
    string(STRIP "${dll}" dll)
    list(APPEND all "${dll}")
    string(TOLOWER "${dll}" lower)
    if(NOT lower IN_LIST SYSTEM_DLLS AND NOT lower MATCHES "^api-ms-win-")
      list(APPEND foreign "${dll}")
    endif()
  endforeach()
  if(foreign)
    message(FATAL_ERROR "${MODULE} imports DLLs that Windows does not have: ${foreign} (all: ${all})")
  endif()
  message(STATUS "imported DLLs, all of the system: ${all}")
elseif(CHECK STREQUAL "import_library")
  run_tool(identified ${DLLTOOL} --identify ${IMPORT_LIBRARY})
  string(STRIP "${identified}" identified)
  if(NOT identified STREQUAL "irtemp.dll")
    message(FATAL_ERROR "${IMPORT_LIBRARY} names ${identified}, expected irtemp.dll")
  endif()
  # cdecl functions are _name in 32-bit objects, name in 64-bit ones; each
  # has its __imp_ pointer.
  string(REGEX REPLACE "objdump$" "nm" NM "${OBJDUMP}")
  run_tool(symbols ${NM} --defined-only ${IMPORT_LIBRARY})
  string(REGEX MATCHALL "[ \t]I __imp_${SYMBOL_PREFIX}[A-Za-z0-9_@]+" pointers "${symbols}")
  set(names)
  foreach(pointer IN LISTS pointers)
    string(REGEX REPLACE "^[ \t]I __imp_${SYMBOL_PREFIX}" "" name "${pointer}")
    list(APPEND names "${name}")
  endforeach()
  expect_same_names("names in ${IMPORT_LIBRARY}" "${names}" "${EXPORTS}")
elseif(CHECK STREQUAL "c99_printf")
  # msvcrt.dll's printf prints a not-a-number as "-1.#IND00" and an infinity
  # as "1.#INF00"; mingw's C99 printf (__USE_MINGW_ANSI_STDIO) as "nan" and
  # "inf". The traces suite sees the text under wine; this keeps any code of
  # the library, also code that no test drives, from reaching the other
  # printf. (The DLL itself imports vfprintf: the mingw startup code reports
  # its own errors with it.)
  string(REGEX REPLACE "objdump$" "nm" NM "${OBJDUMP}")
  run_tool(symbols ${NM} -A --undefined-only ${CORE_OBJECTS} ${EXPORT_OBJECTS})
  string(REGEX MATCHALL "[^\n]* U ${SYMBOL_PREFIX}(v?s?n?printf|v?fprintf|_v?snprintf)\n" msvcrt "${symbols}\n")
  if(msvcrt)
    message(FATAL_ERROR "formatted through the printf of msvcrt.dll:\n${msvcrt}")
  endif()
  if(NOT symbols MATCHES " U ${SYMBOL_PREFIX}__mingw_v(f|sn)printf")
    message(FATAL_ERROR "no code of the library formats through __mingw_vfprintf or __mingw_vsnprintf:\n${symbols}")
  endif()
  message(STATUS "the trace lines are formatted by mingw's C99 printf")
else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
