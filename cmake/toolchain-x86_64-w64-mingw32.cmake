# Cross build of the 64-bit Windows modules (irtemp.dll, irtemp_c.dll) with
# mingw-w64, Debian package g++-mingw-w64-x86-64:
#
#   cmake -S . -B build-win64 -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64-w64-mingw32.cmake
#
# Test programs of this build run under 64-bit wine (Debian package wine64)
# through CMAKE_CROSSCOMPILING_EMULATOR, in a win64 prefix.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(IRTEMP_MINGW_TRIPLET x86_64-w64-mingw32)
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

# Debian keeps the 64-bit loader out of PATH (/usr/bin/wine prefers the
# 32-bit one when both are installed).
find_program(IRTEMP_WINE64_PROGRAM wine64 HINTS /usr/lib/wine)
if(IRTEMP_WINE64_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${IRTEMP_WINE64_PROGRAM})
endif()
set(IRTEMP_WINE_ARCH win64)
