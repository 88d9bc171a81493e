# Runs an example host (cmake -P) on a radiometric file and checks what it
# says of the copy it saved:
#   EXAMPLE      the program (run through EMULATOR when given)
#   INPUT        the file it opens; made first by MAKE_SAMPLE when that is given
#   OUTPUT       the copy it writes
#   DOC          the page that shows the example; SOURCE its source, which
#                must stand in the page's code block word for word
cmake_minimum_required(VERSION 3.16)

if(DOC)
  file(READ ${DOC} page)
  file(READ ${SOURCE} source)
  string(FIND "${page}" "${source}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${DOC} does not show ${SOURCE} as it is")
  endif()
endif()
if(DEFINED MAKE_SAMPLE AND NOT MAKE_SAMPLE)
  message("irtemp example: skipped, this build has no make_sample program")
  return()
endif()
if(MAKE_SAMPLE)
  execute_process(COMMAND ${MAKE_SAMPLE} ${INPUT} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${MAKE_SAMPLE} ${INPUT} failed")
  endif()
endif()
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${EMULATOR} ${EXAMPLE} ${INPUT} ${OUTPUT}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
message("${output}${error}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the example failed (${result})")
endif()
if(NOT output MATCHES "copy: emissivity 0\\.85, user data \"checked on site\"")
  message(FATAL_ERROR "the copy does not hold the new emissivity and the note")
endif()
