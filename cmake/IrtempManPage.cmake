# Writes the manual page irtemp(1) with the tool itself and compresses it
# as Debian installs manual pages (gzip -9n: the same bytes on every build).
#   PROGRAM  the irtemp tool
#   OUT      the page to write; OUT.gz beside it
execute_process(COMMAND "${PROGRAM}" --man-page OUTPUT_FILE "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --man-page failed: ${result}")
endif()
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND "${GZIP}" -9nf -k "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip ${OUT} failed: ${result}")
endif()
