# Flags for our own targets only: nothing here changes a host project that
# pulls irtemp in. Call irtemp_target_flags(<target>) on every target we own.

option(IRTEMP_WERROR "Treat compiler warnings as errors (on in CI)" OFF)
option(IRTEMP_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)

add_library(irtemp_flags INTERFACE)

target_compile_options(irtemp_flags INTERFACE
  $<$<OR:$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>,$<COMPILE_LANG_AND_ID:C,GNU,Clang>>:
    -Wall -Wextra
    $<$<BOOL:${IRTEMP_WERROR}>:-Werror>
    # The temperatures must come out bit for bit the same everywhere: no fused
    # multiply-add, no value-changing optimisation.
    -ffp-contract=off -fno-fast-math>)

# x87 extended precision would round differently from IEEE double; 32-bit x86
# builds compute in SSE2 registers like every 64-bit build.
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND (CMAKE_SYSTEM_PROCESSOR MATCHES "86" OR CMAKE_CXX_COMPILER MATCHES "i686"))
  target_compile_options(irtemp_flags INTERFACE -msse2 -mfpmath=sse)
endif()

if(MINGW)
  # C99 formatting of the trace lines: %f of an infinity or not-a-number
  # prints "inf", "-inf", "nan", "-nan" as on Linux, not msvcrt's "1.#INF00"
  # or "-1.#IND00", and %x, %d and %s behave as the C standard says.
  target_compile_definitions(irtemp_flags INTERFACE __USE_MINGW_ANSI_STDIO=1)
endif()

if(IRTEMP_SANITIZE)
  target_compile_options(irtemp_flags INTERFACE
    -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(irtemp_flags INTERFACE -fsanitize=address,undefined)
endif()

if(IRTEMP_SANITIZE_THREAD)
  if(IRTEMP_SANITIZE)
    message(FATAL_ERROR "IRTEMP_SANITIZE_THREAD and IRTEMP_SANITIZE cannot be combined: build them in two directories")
  endif()
  target_compile_options(irtemp_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(irtemp_flags INTERFACE -fsanitize=thread)
endif()

function(irtemp_target_flags target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "STATIC_LIBRARY")
    # An installed static library would pass a linked irtemp_flags on to its
    # users; it takes the compile settings alone (it links nothing itself).
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:irtemp_flags,INTERFACE_COMPILE_OPTIONS>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:irtemp_flags,INTERFACE_COMPILE_DEFINITIONS>)
  else()
    target_link_libraries(${target} PRIVATE irtemp_flags)
  endif()
endfunction()
