# The tests of the cross build of irtemp.dll. The programs run under wine
# (CMAKE_CROSSCOMPILING_EMULATOR) in a throw-away prefix under the build
# directory; the module's tables are read with the toolchain's objdump.

# The test programs carry the compiler's runtime, as the module does, so
# that wine needs no mingw DLLs.
foreach(program irtemp_fixture_writer irtemp_abi_host irtemp_linked_host)
  target_link_options(${program} PRIVATE -static-libgcc -static-libstdc++ -static)
endforeach()

# The toolchain names the prefix's architecture (win64 for the 64-bit
# module); 32-bit otherwise.
if(IRTEMP_WINE_ARCH)
  set(_irtemp_wine_arch ${IRTEMP_WINE_ARCH})
else()
  set(_irtemp_wine_arch win32)
endif()
# Cached, so that the other folders' tests of the cross build (the fuzz
# corpus replay) run in the same prefix.
set(IRTEMP_WINE_ENVIRONMENT
  WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
  WINEARCH=${_irtemp_wine_arch}
  WINEDEBUG=-all
  # No installer dialogs for Mono and Gecko while the prefix is made.
  WINEDLLOVERRIDES=mscoree,mshtml=
  CACHE INTERNAL "The environment of the tests under wine")

get_filename_component(_irtemp_binutils_dir ${CMAKE_C_COMPILER} DIRECTORY)
string(REGEX REPLACE "gcc(-[^/]*)?$" "" _irtemp_binutils_prefix ${CMAKE_C_COMPILER})
find_program(IRTEMP_OBJDUMP NAMES ${_irtemp_binutils_prefix}objdump objdump HINTS ${_irtemp_binutils_dir})
find_program(IRTEMP_DLLTOOL NAMES ${_irtemp_binutils_prefix}dlltool dlltool HINTS ${_irtemp_binutils_dir})

# 32-bit objects name a C function _name, 64-bit ones name.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_irtemp_symbol_prefix "")
else()
  set(_irtemp_symbol_prefix "_")
endif()

# The module's tables: exactly the seven plain names exported; only system
# DLLs imported; an import library for irtemp.dll with the seven names; the
# trace lines formatted by the C99 printf.
foreach(check exports imports import_library c99_printf)
  add_test(NAME irtemp_dll_${check}
    COMMAND ${CMAKE_COMMAND}
      -DCHECK=${check}
      -DOBJDUMP=${IRTEMP_OBJDUMP} -DDLLTOOL=${IRTEMP_DLLTOOL}
      -DMODULE=$<TARGET_FILE:irtemp> -DIMPORT_LIBRARY=$<TARGET_LINKER_FILE:irtemp>
      "-DCORE_OBJECTS=$<TARGET_OBJECTS:irtemp_core>"
      "-DEXPORT_OBJECTS=$<TARGET_OBJECTS:irtemp>"
      "-DEXPORTS=${IRTEMP_EXPORT_NAMES}"
      "-DSYMBOL_PREFIX=${_irtemp_symbol_prefix}"
      -P ${CMAKE_CURRENT_SOURCE_DIR}/check_pe_module.cmake)
endforeach()

# The fixture files, written by the Windows build of the writer; the first
# program under wine also makes the prefix.
add_test(NAME irtemp_windows_fixtures
  COMMAND irtemp_fixture_writer .
  WORKING_DIRECTORY ${IRTEMP_FIXTURE_DIR})
set_tests_properties(irtemp_windows_fixtures PROPERTIES
  FIXTURES_SETUP irtemp_windows_fixture_files
  ENVIRONMENT "${IRTEMP_WINE_ENVIRONMENT}")

foreach(suite IN LISTS IRTEMP_ABI_SUITES)
  add_test(NAME irtemp_windows_abi_${suite}
    COMMAND irtemp_abi_host $<TARGET_FILE:irtemp> suite ${suite}
    WORKING_DIRECTORY ${IRTEMP_FIXTURE_DIR})
  set_tests_properties(irtemp_windows_abi_${suite} PROPERTIES
    FIXTURES_REQUIRED irtemp_windows_fixture_files
    ENVIRONMENT "${IRTEMP_WINE_ENVIRONMENT}")
endforeach()

# Linked through libirtemp.dll.a: Windows finds irtemp.dll on the PATH.
add_test(NAME irtemp_windows_linked_host
  COMMAND irtemp_linked_host
  WORKING_DIRECTORY ${IRTEMP_FIXTURE_DIR})
set_tests_properties(irtemp_windows_linked_host PROPERTIES
  FIXTURES_REQUIRED irtemp_windows_fixture_files
  ENVIRONMENT "${IRTEMP_WINE_ENVIRONMENT};WINEPATH=$<TARGET_FILE_DIR:irtemp>")

# The results of the Linux build for its own fixture files (the native
# target irtemp_linux_reference writes them; .ci/windows.sh does so).
set(IRTEMP_LINUX_REFERENCE_DIR "" CACHE PATH
  "Directory of the Linux build's fixture files and reference_table.txt")
option(IRTEMP_WINDOWS_EXACT
  "Refuse even last-bit differences from the Linux results" OFF)
set(_irtemp_compare_mode)
if(IRTEMP_WINDOWS_EXACT)
  set(_irtemp_compare_mode exact)
endif()
if(IRTEMP_LINUX_REFERENCE_DIR)
  add_test(NAME irtemp_windows_matches_linux
    COMMAND irtemp_abi_host $<TARGET_FILE:irtemp> compare reference_table.txt ${_irtemp_compare_mode}
    WORKING_DIRECTORY ${IRTEMP_LINUX_REFERENCE_DIR})
  set_tests_properties(irtemp_windows_matches_linux PROPERTIES
    FIXTURES_REQUIRED irtemp_windows_fixture_files
    ENVIRONMENT "${IRTEMP_WINE_ENVIRONMENT}")
else()
  # Shown as not run, never as passed.
  add_test(NAME irtemp_windows_matches_linux COMMAND irtemp_abi_host)
  set_tests_properties(irtemp_windows_matches_linux PROPERTIES DISABLED TRUE)
  message(STATUS "irtemp: no IRTEMP_LINUX_REFERENCE_DIR, the comparison with the Linux results is disabled")
endif()
