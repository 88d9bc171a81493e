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
target_sources(irtemp PRIVATE ${PROJECT_SOURCE_DIR}/src/exports/irtemp.def)

# The load entry point: reports success and nothing else.
target_sources(irtemp PRIVATE ${PROJECT_SOURCE_DIR}/src/exports/dll_main.cpp)

if(MINGW)
  # The runtime of the compiler goes into the DLL: a host needs no
  # libgcc_s_*.dll, libstdc++-6.dll or libwinpthread-1.dll beside it, only
  # the system's KERNEL32.dll and msvcrt.dll. -static makes a thread library
  # that the compiler's thread model pulls in static as well.
  target_link_options(irtemp PRIVATE -static-libgcc -static-libstdc++ -static)

  # C99 formatting of the trace lines: set for all our targets in
  # IrtempFlags.cmake.
endif()
