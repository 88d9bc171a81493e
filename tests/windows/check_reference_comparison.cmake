# The comparison of the Windows module with the Linux results can fail
# (cmake -P, with HOST, LIBRARY and WORK_DIR):
#   - a table compared with itself matches: the table is reproducible;
#   - one AD value one apart is shown and accepted, and refused in exact mode;
#   - one temperature far off fails the comparison.

# One file keeps the test short; the table's machinery is the same for all.
function(run_host out_result out_output)
  execute_process(COMMAND ${HOST} ${LIBRARY} ${ARGN} only=standard.irt
    WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

# expect(<condition words> MESSAGE <text>): fails with the text unless the
# condition holds.
function(expect)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "MESSAGE" "")
  if(NOT (${arg_UNPARSED_ARGUMENTS}))
    message(FATAL_ERROR "${arg_MESSAGE}")
  endif()
endfunction()

set(table ${WORK_DIR}/comparison_table.txt)
run_host(result output record ${table})
expect(result EQUAL 0
  MESSAGE "record failed: ${output}")

run_host(result output compare ${table} exact)
expect(result EQUAL 0
  MESSAGE "the table differs from a second run:\n${output}")
expect(output MATCHES " 0 text lines differ, 0 temperatures [^,]*, 0 AD values one apart, 0 values further"
  MESSAGE "unexpected summary: ${output}")

file(READ ${table} content)

# The first value of the first getAD sweep, one higher.
set(header "getAD from -61 C to 4001 C in steps of 0.25 C\n")
string(FIND "${content}" "${header}" at)
expect(at GREATER 0
  MESSAGE "no getAD sweep in the table")
string(LENGTH "${header}" header_length)
math(EXPR value_at "${at} + ${header_length}")
string(SUBSTRING "${content}" ${value_at} 16 piece)
string(REGEX MATCH "^[0-9]+" value "${piece}")
string(LENGTH "${value}" value_length)
math(EXPR changed "${value} + 1")
string(SUBSTRING "${content}" 0 ${value_at} before)
math(EXPR after_at "${value_at} + ${value_length}")
string(SUBSTRING "${content}" ${after_at} -1 after)
file(WRITE ${WORK_DIR}/comparison_one_apart.txt "${before}${changed}${after}")

run_host(result output compare ${WORK_DIR}/comparison_one_apart.txt)
expect(result EQUAL 0
  MESSAGE "a value one apart was refused:\n${output}")
expect(output MATCHES "1 AD values one apart"
  MESSAGE "the value one apart was not reported:\n${output}")
run_host(result output compare ${WORK_DIR}/comparison_one_apart.txt exact)
expect(NOT result EQUAL 0
  MESSAGE "exact mode accepted a value one apart:\n${output}")

# The first temperature of the first getSpotTemp sweep, far off.
string(FIND "${content}" "getSpotTemp step 1\n" at)
expect(at GREATER 0
  MESSAGE "no getSpotTemp sweep in the table")
math(EXPR value_at "${at} + 19")
string(SUBSTRING "${content}" 0 ${value_at} before)
math(EXPR after_at "${value_at} + 8")
string(SUBSTRING "${content}" ${after_at} -1 after)
file(WRITE ${WORK_DIR}/comparison_far_off.txt "${before}7f7fffff${after}")

run_host(result output compare ${WORK_DIR}/comparison_far_off.txt)
expect(NOT result EQUAL 0
  MESSAGE "a temperature far off was accepted:\n${output}")
expect(output MATCHES "getSpotTemp at AD 0: Linux 3.40282347e\\+38 \\[7f7fffff\\]"
  MESSAGE "the temperature far off was not reported:\n${output}")

file(REMOVE ${table} ${WORK_DIR}/comparison_one_apart.txt ${WORK_DIR}/comparison_far_off.txt)
