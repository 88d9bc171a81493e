# Writes the sample radiometric file that the consumer hosts open.
#   MAKE_SAMPLE  the make_sample program, empty when the build has none
#   OUT          the file to write
file(REMOVE "${OUT}")
if(NOT MAKE_SAMPLE)
  message("irtemp consumer: skipped, this build has no make_sample program")
  return()
endif()
execute_process(COMMAND "${MAKE_SAMPLE}" "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS "${OUT}")
  message(FATAL_ERROR "make_sample ${OUT} failed: ${result}")
endif()
