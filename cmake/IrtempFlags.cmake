# Flags for our own targets only: nothing here changes a host project that
# pulls irtemp in. Call irtemp_target_flags(<target>) on every target we own.

add_library(irtemp_flags INTERFACE)

target_compile_options(irtemp_flags INTERFACE
  $<$<OR:$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>,$<COMPILE_LANG_AND_ID:C,GNU,Clang>>:
    -Wall -Wextra -Werror
    # The temperatures must come out bit for bit the same everywhere: no fused
    # multiply-add, no value-changing optimisation.
    -ffp-contract=off -fno-fast-math>)

# x87 extended precision would round differently from IEEE double; 32-bit x86
# builds compute in SSE2 registers like every 64-bit build.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$" OR CMAKE_SIZEOF_VOID_P EQUAL 4)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "86" OR CMAKE_CXX_COMPILER MATCHES "i686")
    target_compile_options(irtemp_flags INTERFACE -msse2 -mfpmath=sse)
  endif()
endif()

if(IRTEMP_SANITIZE)
  target_compile_options(irtemp_flags INTERFACE
    -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(irtemp_flags INTERFACE -fsanitize=address,undefined)
endif()

function(irtemp_target_flags target)
  target_link_libraries(${target} PRIVATE irtemp_flags)
endfunction()
