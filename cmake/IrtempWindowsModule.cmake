# The Windows module: irtemp.dll for 32-bit Windows, built with mingw-w64.
# Included at the end of src/exports/CMakeLists.txt, after the irtemp target
# exists; does nothing on other platforms.
#
# What a host gets:
#   irtemp.dll        the seven exports, plain names, cdecl, from irtemp.def;
#                     needs only DLLs that every Windows has
#   libirtemp.dll.a   import library, for hosts that link at build time
#   irtemp.h          the public header (include/)

if(NOT WIN32)
  return()
endif()

# irtemp.dll, not libirtemp.dll; the import library keeps the usual mingw
# name, libirtemp.dll.a.
set_target_properties(irtemp PROPERTIES
  PREFIX ""
  IMPORT_PREFIX "lib"
  IMPORT_SUFFIX ".dll.a")

# The export table comes from the list of the seven plain names; the
# dllexport marks of the header name the same functions.
get_target_property(_irtemp_sources irtemp SOURCES)
if(NOT "irtemp.def" IN_LIST _irtemp_sources)
  target_sources(irtemp PRIVATE ${PROJECT_SOURCE_DIR}/src/exports/irtemp.def)
endif()
unset(_irtemp_sources)

# The load entry point: reports success and nothing else.
target_sources(irtemp PRIVATE ${PROJECT_SOURCE_DIR}/src/exports/dll_main.cpp)

if(MINGW)
  # The runtime of the compiler goes into the DLL: a host needs no
  # libgcc_s_*.dll, libstdc++-6.dll or libwinpthread-1.dll beside it, only
  # the system's KERNEL32.dll and msvcrt.dll. -static makes a thread library
  # that the compiler's thread model pulls in static as well.
  target_link_options(irtemp PRIVATE -static-libgcc -static-libstdc++ -static)

  # C99 formatting of the trace lines: %f of an infinity or not-a-number
  # prints "inf", "-inf", "nan", "-nan" as on Linux, not msvcrt's "1.#INF00"
  # or "-1.#IND00", and %x, %d and %s behave as the C standard says. Every
  # trace line is printed by irtemp_core, so the definition travels with it
  # to whatever links it.
  target_compile_definitions(irtemp_core PUBLIC __USE_MINGW_ANSI_STDIO=1)
endif()
