# Cross build of the 32-bit Windows module (irtemp.dll) with mingw-w64,
# Debian package g++-mingw-w64-i686:
#
#   cmake -S . -B build-win -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake
#
# Test programs of this build run under wine (Debian packages wine and
# wine32:i386) through CMAKE_CROSSCOMPILING_EMULATOR.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(IRTEMP_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${IRTEMP_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${IRTEMP_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${IRTEMP_MINGW_TRIPLET}-windres)

# Headers and libraries come from the mingw-w64 tree only, never from the
# build machine; programs (wine, objdump) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${IRTEMP_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(IRTEMP_WINE_PROGRAM wine)
if(IRTEMP_WINE_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${IRTEMP_WINE_PROGRAM})
endif()
